/*
 * Builds outlines as lists of straight segments, either through drawing calls or from ready-made
 * shapes, and maps them with affine transforms. Curves are flattened the moment they are added,
 * with a segment count derived from size and tolerance, so nothing is refined later. The drawing
 * calls share the last contour and the `open_` flag: MoveTo opens a contour, Close and Append end
 * it, and a drawing call with none open starts its own. The shape builders bypass that flag and
 * push complete contours.
 */
#include "platform/sprite/vector_path.h"

#include <algorithm>
#include <cmath>

#include "platform/log/assert.h"

namespace tw {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kMaxTips = 256;

// `count` rounded up and kept within [least, most]; a NaN or an infinity from extreme data gives
// a bound instead of a cast that is undefined.
int ClampedCount(float count, int least, int most) {
  // Written as a negated test because every comparison with NaN is false; `count < least` would
  // let NaN through to the cast.
  if (!(count >= static_cast<float>(least))) return least;
  return count >= static_cast<float>(most) ? most : static_cast<int>(std::ceil(count));
}

// Segments for an arc of `radius` sweeping `radians`, so that no chord strays more than `tolerance`.
int ArcSegments(float radius, float radians, float tolerance) {
  radius = std::max(radius, 1e-3f);
  const float t = std::clamp(tolerance / radius, 1e-4f, 1.0f);
  // A chord across angle s strays radius * (1 - cos(s / 2)) from the arc, and this solves for s.
  // Radius 40 with tolerance 0.05 gives about 0.1 radians, so a full turn takes 63 segments. The
  // lower clamp on `t` keeps the step above zero.
  const float step = 2.0f * std::acos(1.0f - t);
  return ClampedCount(std::fabs(radians) / step, 3, 512);
}

// Segments for a curve with control-polygon length `length`; the error of a uniform split falls
// with the square of the segment count.
int CurveSegments(float length, float tolerance) {
  // Length 100 with tolerance 0.05 gives sqrt(2000) = 44.7, so 45 segments; four times the length
  // only doubles the count.
  const float n = std::sqrt(length / std::max(tolerance, 1e-3f));
  return ClampedCount(n, 2, 128);
}
}  // namespace

Affine2 Affine2::Rotation(float degrees, Vector2 pivot) {
  const float r = degrees * kPi / 180.0f;
  const float cs = std::cos(r), sn = std::sin(r);
  const Affine2 rot{cs, sn, -sn, cs, 0, 0};
  // Read from right to left: bring the pivot to the origin, rotate, then move it back.
  return Translation(pivot) * rot * Translation(-pivot);
}

// The right-hand map acts first, so its offset passes through this map's linear part. Scaling(2,
// 2) * Translation({3, 0}) sends x = 1 to 8, while the opposite order gives 5.
Affine2 Affine2::operator*(const Affine2& m) const {
  return {a * m.a + c * m.b, b * m.a + d * m.b,     a * m.c + c * m.d,
          b * m.c + d * m.d, a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

// The root of the area factor: scaling by 2 and 8 gives 4. The absolute value keeps mirrored maps
// positive, and a map that flattens everything gives 0.
float Affine2::LengthScale() const { return std::sqrt(std::fabs(a * d - b * c)); }

Contour& VectorPath::Current() {
  TW_ASSERT(!contours_.empty(), "VectorPath: draw calls need a MoveTo first");
  return contours_.back();
}

// Returns a copy on purpose: MoveTo may reallocate the contour list, which would leave a reference
// dangling.
Vector2 VectorPath::LastPoint() const {
  TW_ASSERT(!contours_.empty() && !contours_.back().points.empty(), "VectorPath: no current point");
  return contours_.back().points.back();
}

VectorPath& VectorPath::MoveTo(Vector2 p) {
  // Marked open explicitly because a Contour is closed by default.
  contours_.push_back({{p}, false});
  open_ = true;
  return *this;
}

VectorPath& VectorPath::LineTo(Vector2 p) {
  // Starting a new contour here keeps a finished one from gaining points. On an empty path the
  // line begins at `p` itself.
  if (!open_) MoveTo(contours_.empty() ? p : LastPoint());
  Current().points.push_back(p);
  return *this;
}

VectorPath& VectorPath::QuadTo(Vector2 control, Vector2 p) {
  if (!open_) MoveTo(contours_.empty() ? control : LastPoint());
  const Vector2 p0 = LastPoint();
  const int n = CurveSegments(Vector2::Distance(p0, control) + Vector2::Distance(control, p), tolerance_);
  // Starts at 1 because p0 is already stored; at i = n the weights are 0, 0 and 1, so the curve
  // ends on `p`. From (0, 0) through control (10, 20) to (20, 0), the midpoint is (10, 10).
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / n, u = 1 - t;
    Current().points.push_back(p0 * (u * u) + control * (2 * u * t) + p * (t * t));
  }
  return *this;
}

VectorPath& VectorPath::CubicTo(Vector2 c1, Vector2 c2, Vector2 p) {
  if (!open_) MoveTo(contours_.empty() ? c1 : LastPoint());
  const Vector2 p0 = LastPoint();
  // The control polygon is never shorter than the curve, so the segment count errs on the fine
  // side.
  const float length = Vector2::Distance(p0, c1) + Vector2::Distance(c1, c2) + Vector2::Distance(c2, p);
  const int n = CurveSegments(length, tolerance_);
  for (int i = 1; i <= n; ++i) {
    const float t = static_cast<float>(i) / n, u = 1 - t;
    Current().points.push_back(p0 * (u * u * u) + c1 * (3 * u * u * t) + c2 * (3 * u * t * t) + p * (t * t * t));
  }
  return *this;
}

VectorPath& VectorPath::Close() {
  if (open_) {
    Contour& c = Current();
    // The closed flag already implies the edge back to the start, so a repeated start point would
    // add an edge of no length. One point is always left. Closing again without drawing changes
    // nothing.
    if (c.points.size() > 1 && c.points.front() == c.points.back()) c.points.pop_back();
    c.closed = true;
  }
  open_ = false;
  return *this;
}

VectorPath& VectorPath::Append(const VectorPath& other) {
  // `other` must be a different path, since a vector cannot insert a range of its own elements.
  contours_.insert(contours_.end(), other.contours_.begin(), other.contours_.end());
  open_ = false;
  return *this;
}

// Maps the flattened points without splitting them again, so a path to be enlarged needs a finer
// tolerance beforehand. Closed flags are kept, and further drawing on the copy starts a new
// contour.
VectorPath VectorPath::Transformed(const Affine2& m) const {
  VectorPath out(tolerance_);
  out.contours_ = contours_;
  for (Contour& c : out.contours_) {
    for (Vector2& p : c.points) p = m.Apply(p);
  }
  return out;
}

VectorPath VectorPath::Reversed() const {
  VectorPath out(tolerance_);
  out.contours_ = contours_;
  for (Contour& c : out.contours_) std::reverse(c.points.begin(), c.points.end());
  return out;
}

VectorPath VectorPath::Circle(Vector2 center, float radius, float tolerance) {
  return Ellipse(center, {radius, radius}, tolerance);
}

VectorPath VectorPath::Ellipse(Vector2 center, Vector2 radii, float tolerance) {
  VectorPath path(tolerance);
  const int n = ArcSegments(std::max(radii.x, radii.y), 2 * kPi, tolerance);
  // An inscribed polygon falls short of the area; growing it by this factor makes up for it.
  const float grow = std::sqrt(2 * kPi / (n * std::sin(2 * kPi / n)));
  Contour c;
  for (int i = 0; i < n; ++i) {
    const float t = 2 * kPi * static_cast<float>(i) / n;
    c.points.push_back({center.x + grow * radii.x * std::cos(t), center.y + grow * radii.y * std::sin(t)});
  }
  path.contours_.push_back(std::move(c));
  return path;
}

VectorPath VectorPath::RoundedRect(Vector2 min, Vector2 size, float radius, float tolerance) {
  VectorPath path(tolerance);
  // At most half the shorter side: a 100 by 20 rectangle with radius 15 gets 10, making its short
  // ends half circles.
  const float r = std::clamp(radius, 0.0f, 0.5f * std::min(size.x, size.y));
  Contour c;
  if (r <= 0) {
    c.points = {min, {min.x + size.x, min.y}, min + size, {min.x, min.y + size.y}};
  } else {
    const int n = ArcSegments(r, kPi / 2, tolerance);
    const Vector2 centers[4] = {{min.x + size.x - r, min.y + r},
                                {min.x + size.x - r, min.y + size.y - r},
                                {min.x + r, min.y + size.y - r},
                                {min.x + r, min.y + r}};
    // Centres run from top right clockwise on screen, in step with start angles of -90, 0, 90 and
    // 180 degrees; changing one order alone would cross the outline. The straight sides arise
    // between one corner's last point and the next one's first.
    for (int corner = 0; corner < 4; ++corner) {
      const float start = -kPi / 2 + corner * kPi / 2;
      for (int i = 0; i <= n; ++i) {
        const float t = start + (kPi / 2) * static_cast<float>(i) / n;
        c.points.push_back({centers[corner].x + r * std::cos(t), centers[corner].y + r * std::sin(t)});
      }
    }
  }
  path.contours_.push_back(std::move(c));
  return path;
}

VectorPath VectorPath::Polygon(const std::vector<Vector2>& points) {
  VectorPath path;
  // Fewer than two points give an empty path.
  if (points.size() >= 2) path.contours_.push_back({points, true});
  return path;
}

VectorPath VectorPath::Star(Vector2 center, int tips, float outerRadius, float innerRadius, float rotationDegrees) {
  VectorPath path;
  tips = std::clamp(tips, 2, kMaxTips);
  Contour c;
  const float start = -kPi / 2 + rotationDegrees * kPi / 180.0f;
  // Even steps are tips and odd ones the notches between them, so 5 tips give 10 points 36 degrees
  // apart.
  for (int i = 0; i < 2 * tips; ++i) {
    const float t = start + kPi * static_cast<float>(i) / tips;
    const float r = (i % 2 == 0) ? outerRadius : innerRadius;
    c.points.push_back({center.x + r * std::cos(t), center.y + r * std::sin(t)});
  }
  path.contours_.push_back(std::move(c));
  return path;
}

VectorPath VectorPath::Ring(Vector2 center, float outerRadius, float innerRadius, float tolerance) {
  VectorPath path = Circle(center, outerRadius, tolerance);
  // Opposite directions make the windings cancel inside the hole. With no positive inner radius
  // the result is a full disc.
  if (innerRadius > 0) path.Append(Circle(center, innerRadius, tolerance).Reversed());
  return path;
}

VectorPath VectorPath::Arc(Vector2 center, Vector2 radii, float fromDegrees, float toDegrees, bool pie,
                           float tolerance) {
  VectorPath path(tolerance);
  const float a0 = fromDegrees * kPi / 180.0f, a1 = toDegrees * kPi / 180.0f;
  const int n = ArcSegments(std::max(radii.x, radii.y), a1 - a0, tolerance);
  Contour c;
  c.closed = pie;
  if (pie) c.points.push_back(center);
  // Both ends are included, as an open arc does not wrap round. If `toDegrees` is the smaller, the
  // arc is traced backwards. Unlike Ellipse, the points stay on the true curve.
  for (int i = 0; i <= n; ++i) {
    const float t = a0 + (a1 - a0) * static_cast<float>(i) / n;
    c.points.push_back({center.x + radii.x * std::cos(t), center.y + radii.y * std::sin(t)});
  }
  path.contours_.push_back(std::move(c));
  return path;
}

}  // namespace tw
