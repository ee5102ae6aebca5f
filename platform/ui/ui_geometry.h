#pragma once
// The plain maths of the interface: rectangles in an element's own space, the 2D affine maps that
// carry them to the screen, and the meshes images are made of (plain, 9-slice and filled).

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/math/vector.h"
#include "platform/render/ui_draw_list.h"

namespace tw {

class Transform;

/// An axis-aligned rectangle: its bottom-left corner and its size (y up).
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;

  Vector2 Min() const { return {x, y}; }
  Vector2 Max() const { return {x + width, y + height}; }
  Vector2 Size() const { return {width, height}; }
  Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const UiRect&) const = default;
};

/// p -> origin + ex * p.x + ey * p.y: position, rotation and scale in the plane.
struct Affine2D {
  Vector2 ex{1, 0};
  Vector2 ey{0, 1};
  Vector2 origin{0, 0};

  Vector2 Apply(Vector2 p) const { return origin + ex * p.x + ey * p.y; }
  Vector2 ApplyVector(Vector2 v) const { return ex * v.x + ey * v.y; }
  /// This map after `inner`: (a * b).Apply(p) == a.Apply(b.Apply(p)).
  Affine2D operator*(const Affine2D& inner) const {
    return {ApplyVector(inner.ex), ApplyVector(inner.ey), Apply(inner.origin)};
  }
  /// The inverse map, or nullopt when the map is degenerate (a zero scale).
  std::optional<Affine2D> Inverse() const;
  /// The local pose of a transform seen in the plane (z and tilt dropped).
  static Affine2D FromLocalPose(const Transform& transform);
};

/// The four corners of a rect after a map, in draw-list order: bottom-left, bottom-right,
/// top-right, top-left.
std::array<Vector2, 4> MapCorners(const Affine2D& map, const UiRect& rect);
/// Whether `p` lies inside the convex quad `corners` (either winding); false for a degenerate quad.
bool QuadContains(const std::array<Vector2, 4>& corners, Vector2 p);
/// The screen-aligned bounds of a quad.
UiRect QuadBounds(const std::array<Vector2, 4>& corners);

/// Triangles in an element's own space, with the colours of the element (group alpha not yet in).
struct UiMesh {
  const TextureSource* texture = nullptr;
  std::vector<UiVertex> vertices;
  std::vector<uint32_t> indices;

  void Clear() {
    texture = nullptr;
    vertices.clear();
    indices.clear();
  }
  /// Appends an axis-aligned quad.
  void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color);
  /// Sum of the triangles' areas (for checks of fill shapes).
  float Area() const;
};

/// Where the sprite's texels lie: uvMin is the top-left corner, uvMax the bottom-right (v = 0 at
/// the top row), as the atlas gives them.
struct UvRect {
  Vector2 uvMin{0, 0};
  Vector2 uvMax{1, 1};
};

/// The texture coordinate at point `p` of `rect` when `uv` covers the rect.
Vector2 UvAt(const UiRect& rect, const UvRect& uv, Vector2 p);

/// The part of a bar that a horizontal or vertical fill keeps.
struct FillRange {
  bool horizontal = true;
  bool fromMax = false;  // fills from the right (horizontal) or the top (vertical)
  float amount = 1;
};
/// The rect that a bar fill of `range` keeps of `rect`.
UiRect FillKeep(const UiRect& rect, const FillRange& range);

/// The whole rect as one quad.
void AppendSimple(UiMesh& mesh, const UiRect& rect, const UvRect& uv, Color color);
/// Nine quads whose corners keep the border size (in the rect's units); borders larger than the
/// rect shrink in proportion. Only the part inside `keep` is emitted (the bar fills).
void AppendSliced(UiMesh& mesh, const UiRect& rect, const UvRect& uv, Vector2 spritePixelSize, float borderLeft,
                  float borderBottom, float borderRight, float borderTop, Color color,
                  std::optional<UiRect> keep = std::nullopt);
/// The part of the rect inside `keep`, with texture coordinates cut to match.
void AppendClipped(UiMesh& mesh, const UiRect& rect, const UvRect& uv, const UiRect& keep, Color color);
/// A radial fill that starts at the top centre and sweeps `amount` of a full turn (clockwise or
/// not) around the centre, as a fan; angles are measured as if the rect were a square, so each
/// quarter turn covers exactly one quarter of the rect.
void AppendRadial360(UiMesh& mesh, const UiRect& rect, const UvRect& uv, float amount, bool clockwise, Color color);

/// `a` with its alpha multiplied by `alpha`.
inline Color MultiplyAlpha(Color a, float alpha) { return {a.r, a.g, a.b, a.a * alpha}; }
inline Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace tw
