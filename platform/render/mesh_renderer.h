#pragma once
// Draws one of our generated meshes (or a registered one, by id) at its object's world pose in a
// flat colour, on the object's layer. Enabled renderers on active objects are what the render
// system gathers each frame.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace tw {

enum class MeshKind : uint8_t { Box, Cylinder, Cone, Sphere, Capsule, Tile, Water, BevelBox, Lathe, Extrusion };

/// A generated mesh described by its parameters; equal shapes share one mesh. `size` is the
/// extent (x, y, z): round shapes take their diameter from x and their height from y; a tile is
/// x by z and y thick; water is x by z with `segments` by `rings` cells. Round shapes have
/// `segments` around and `rings` from pole to pole (a sphere) or per end cap (a capsule). A
/// bevelled box is `size` with its edges cut by `cornerRadius` in `segments` steps; a lathe turns
/// `outline` (radius, height) around y in `segments` sides; an extrusion pushes `outline` (x, y)
/// `size.z` deep along z.
struct MeshShape {
  MeshKind kind = MeshKind::Box;
  Vector3 size = Vector3::One();
  int segments = 12;
  int rings = 6;
  float cornerRadius = 0;
  bool smooth = false;
  std::vector<Vector2> outline;

  static MeshShape Box(Vector3 size) { return {MeshKind::Box, size}; }
  static MeshShape Cylinder(float radius, float height, int segments = 12) {
    return {MeshKind::Cylinder, {radius * 2, height, radius * 2}, segments};
  }
  static MeshShape Cone(float radius, float height, int segments = 12) {
    return {MeshKind::Cone, {radius * 2, height, radius * 2}, segments};
  }
  static MeshShape Sphere(float radius, int segments = 10, int rings = 6, bool smooth = false) {
    return {MeshKind::Sphere, {radius * 2, radius * 2, radius * 2}, segments, rings, 0, smooth};
  }
  static MeshShape Capsule(float radius, float height, int segments = 12) {
    return {MeshKind::Capsule, {radius * 2, height, radius * 2}, segments, 3, 0, true};
  }
  static MeshShape Tile(Vector2 size, float thickness, float cornerRadius = 0) {
    return {MeshKind::Tile, {size.x, thickness, size.y}, 4, 0, cornerRadius};
  }
  static MeshShape Water(Vector2 size, int cellsX, int cellsZ) {
    return {MeshKind::Water, {size.x, 0, size.y}, cellsX, cellsZ};
  }
  static MeshShape BevelBox(Vector3 size, float bevel, int steps = 1) {
    return {MeshKind::BevelBox, size, steps, 0, bevel};
  }
  static MeshShape Lathe(std::vector<Vector2> profile, int segments = 12, bool smooth = false) {
    return {MeshKind::Lathe, Vector3::One(), segments, 0, 0, smooth, std::move(profile)};
  }
  static MeshShape Extrusion(std::vector<Vector2> outline, float depth) {
    return {MeshKind::Extrusion, {1, 1, depth}, 0, 0, 0, false, std::move(outline)};
  }
  bool operator==(const MeshShape&) const = default;
};

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer& other);

  const MeshShape& Shape() const { return shape_; }
  /// Draws the generated mesh for `shape` (replaces a mesh set by id).
  void SetShape(const MeshShape& shape);
  /// The mesh drawn: a registered id, or the generated shape's once resolved; 0 before that.
  MeshId Mesh() const { return mesh_; }
  /// Draws a mesh registered with RenderSystem::RegisterMesh.
  void SetMesh(MeshId mesh);
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  /// Transparent renderers are drawn after opaque ones, blended, back to front.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent) { transparent_ = transparent; }

  /// Render-system-facing: the mesh to draw, generating the shape's on first use.
  MeshId ResolveMesh();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class RenderSystem;
  MeshShape shape_;
  MeshId mesh_ = 0;
  bool fromShape_ = true;
  Color color_ = Color::White();
  bool transparent_ = false;
  int registryIndex_ = -1;  // place in the render system's list while enabled
};

}  // namespace tw
