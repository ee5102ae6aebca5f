#pragma once
// The low-poly meshes our own code generates for land, water, buildings and props. Solids stand
// on y = 0 with their pivot at the bottom centre (a sphere too), so an object's position is where
// it touches the ground; a tile's top face lies at y = 0 and a water plane is the plane y = 0.
// Faceted shapes get one normal per face (flat shading); `smooth` shares normals across faces.
// Counts and sizes beyond what a low-poly model needs are clamped to the limits below, so damaged
// data costs a plainer mesh, never a huge one.

#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace tw {

class MeshFactory {
 public:
  /// The most sides round shapes have, points an outline or profile keeps, and steps a bevel takes.
  static constexpr int kMaxSegments = 64;
  static constexpr int kMaxOutlinePoints = 64;
  static constexpr int kMaxBevelSteps = 8;

  /// The mesh of `shape`, its counts clamped to what each builder takes.
  static MeshData FromShape(const MeshShape& shape);
  /// A box of `size` (x, y, z).
  static MeshData Box(Vector3 size);
  /// An upright prism with `segments` sides (at least 3).
  static MeshData Cylinder(float radius, float height, int segments = 12);
  /// A cone with `segments` sides (at least 3); 4 segments make a pyramid roof.
  static MeshData Cone(float radius, float height, int segments = 12);
  /// A globe of `radius` resting on y = 0: `segments` around (at least 3), `rings` from pole to
  /// pole (at least 2).
  static MeshData Sphere(float radius, int segments = 10, int rings = 6, bool smooth = false);
  /// A pill of total `height` (at least 2 * radius) standing upright.
  static MeshData Capsule(float radius, float height, int segments = 12, int capRings = 3, bool smooth = true);
  /// A flat slab of `size` (x, z) whose top face is at y = 0, `thickness` deep, its corners
  /// rounded by `cornerRadius` (0: square; clamped to half the shorter side).
  static MeshData Tile(Vector2 size, float thickness, float cornerRadius = 0, int cornerSegments = 4);
  /// A flat grid of `size` (x, z) with `cellsX` x `cellsZ` cells (each at least 1), facing up,
  /// that the renderer waves with time (the object's y scale scales the waves: 0 is calm).
  static MeshData WaterPlane(Vector2 size, int cellsX, int cellsZ);
  /// A box of `size` whose twelve edges are rounded by `bevel` (clamped to half the shortest
  /// side) in `steps` facets (1 is a plain chamfer); a bevel of 0 is a plain box.
  static MeshData BevelBox(Vector3 size, float bevel, int steps = 1);
  /// `profile` (radius, height) points, bottom to top, turned around the y axis in `segments`
  /// sides; open ends are capped at the axis. Negative radii count as 0; fewer than two points
  /// make a unit cylinder. `smooth` shares normals across gentle bends (under 50 degrees).
  static MeshData Lathe(const std::vector<Vector2>& profile, int segments = 12, bool smooth = false);
  /// A flat `outline` (x, y), convex or not but not crossing itself, pushed `depth` deep along z
  /// (from -depth/2 to depth/2). Fewer than three distinct points or no area make a box of
  /// 1 x 1 x depth.
  static MeshData Extrusion(const std::vector<Vector2>& outline, float depth);
};

}  // namespace tw
