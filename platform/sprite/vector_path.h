#pragma once
// Outlines for the sprite rasteriser: shapes and Bezier paths flattened to polylines at build time.
// Coordinates are whatever the caller draws in (the sprite painter uses pixels, y down); the
// flattening tolerance is given in the same units.

#include <vector>

#include "platform/math/vector.h"

namespace tw {

/// A 2D affine map: p' = (a*x + c*y + e, b*x + d*y + f).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

  static Affine2 Translation(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
  static Affine2 Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  /// Rotation by `degrees` about `pivot` (clockwise on screen when y points down).
  static Affine2 Rotation(float degrees, Vector2 pivot = {});
  /// This map applied after `inner`.
  Affine2 operator*(const Affine2& inner) const;
  Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
  /// The mean factor lengths are scaled by (for stroke widths).
  float LengthScale() const;
};

struct Contour {
  std::vector<Vector2> points;
  bool closed = true;
};

class VectorPath {
 public:
  explicit VectorPath(float tolerance = 0.05f) : tolerance_(tolerance) {}

  /// Starts a new contour at `p`.
  VectorPath& MoveTo(Vector2 p);
  VectorPath& LineTo(Vector2 p);
  VectorPath& QuadTo(Vector2 control, Vector2 p);
  VectorPath& CubicTo(Vector2 c1, Vector2 c2, Vector2 p);
  /// Closes the current contour; the next drawing call starts a new one at the same point.
  VectorPath& Close();

  /// Appends the contours of `other`.
  VectorPath& Append(const VectorPath& other);
  /// The path with every point mapped by `m`.
  VectorPath Transformed(const Affine2& m) const;
  /// The same outline traced the other way round (turns a shape into a hole under the non-zero rule).
  VectorPath Reversed() const;

  const std::vector<Contour>& Contours() const { return contours_; }
  float Tolerance() const { return tolerance_; }
  bool Empty() const { return contours_.empty(); }

  static VectorPath Circle(Vector2 center, float radius, float tolerance = 0.05f);
  /// The polygon encloses the ellipse's true area (its corners sit slightly outside), so coverage
  /// sums match pi * rx * ry.
  static VectorPath Ellipse(Vector2 center, Vector2 radii, float tolerance = 0.05f);
  /// An axis-aligned rectangle from `min` of `size`, its corners rounded by `radius` (clamped to fit).
  static VectorPath RoundedRect(Vector2 min, Vector2 size, float radius, float tolerance = 0.05f);
  static VectorPath Polygon(const std::vector<Vector2>& points);
  /// A star of `tips` points (2 to 256) between `innerRadius` and `outerRadius`; the first tip
  /// points up (towards -y) turned by `rotationDegrees`.
  static VectorPath Star(Vector2 center, int tips, float outerRadius, float innerRadius, float rotationDegrees = 0);
  /// A disc with a round hole.
  static VectorPath Ring(Vector2 center, float outerRadius, float innerRadius, float tolerance = 0.05f);
  /// An open arc from `fromDegrees` to `toDegrees` (0 = +x, increasing towards +y); with `pie` the
  /// arc is closed through the centre.
  static VectorPath Arc(Vector2 center, Vector2 radii, float fromDegrees, float toDegrees, bool pie = false,
                        float tolerance = 0.05f);

 private:
  Contour& Current();
  Vector2 LastPoint() const;

  float tolerance_;
  std::vector<Contour> contours_;
  bool open_ = false;  // the last contour still takes points
};

}  // namespace tw
