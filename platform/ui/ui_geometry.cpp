/*
 * Does the plane geometry behind drawing and touching elements: maps between spaces, tests on
 * mapped quads, and builders that append triangles to a UiMesh. New indices start at the mesh's
 * current vertex count, so one mesh can take several shapes in turn. AppendSliced feeds its cells
 * to AppendClipped or AppendSimple, which both end in AddQuad, while a partial AppendRadial360
 * writes its own fan. In the builders y runs up while v runs down, so uvMin belongs to the
 * top-left corner.
 */
#include "platform/ui/ui_geometry.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/math/quaternion.h"

namespace tw {

// Inverts the 2x2 part, then the origin, which needs the finished ex and ey. Axes (2, 0) and (0,
// 4) have a determinant of 8 and give (0.5, 0) and (0, 0.25). A collapsed axis has no inverse.
std::optional<Affine2D> Affine2D::Inverse() const {
  const float det = ex.x * ey.y - ey.x * ex.y;
  if (std::fabs(det) < 1e-12f) return std::nullopt;
  Affine2D inv;
  inv.ex = Vector2{ey.y, -ex.y} / det;
  inv.ey = Vector2{-ey.x, ex.x} / det;
  inv.origin = -inv.ApplyVector(origin);
  return inv;
}

// Drops z, so a turn out of the plane foreshortens the axes: 60 degrees about y halves ex.
Affine2D Affine2D::FromLocalPose(const Transform& transform) {
  const Quaternion r = transform.LocalRotation();
  const Vector3 s = transform.LocalScale();
  const Vector3 ex = r * Vector3{s.x, 0, 0};
  const Vector3 ey = r * Vector3{0, s.y, 0};
  const Vector3 p = transform.LocalPosition();
  return {{ex.x, ex.y}, {ey.x, ey.y}, {p.x, p.y}};
}

// The corners go round the rect in order, because QuadContains treats neighbours as the ends of an
// edge.
std::array<Vector2, 4> MapCorners(const Affine2D& map, const UiRect& rect) {
  const Vector2 lo = rect.Min();
  const Vector2 hi = rect.Max();
  return {map.Apply(lo), map.Apply({hi.x, lo.y}), map.Apply(hi), map.Apply({lo.x, hi.y})};
}

namespace {
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

bool QuadContains(const std::array<Vector2, 4>& corners, Vector2 p) {
  // Signed area tells the winding; a point inside sits on the same side of all four edges.
  float twiceArea = 0;
  for (int i = 0; i < 4; ++i) twiceArea += Cross(corners[i], corners[(i + 1) % 4]);
  if (std::fabs(twiceArea) < 1e-6f) return false;
  // Lets mirrored quads, which wind the other way, pass the same test.
  const float sign = twiceArea > 0 ? 1.0f : -1.0f;
  for (int i = 0; i < 4; ++i) {
    const Vector2 a = corners[i];
    const Vector2 b = corners[(i + 1) % 4];
    // The slack keeps points on an edge inside despite rounding.
    if (sign * Cross(b - a, p - a) < -1e-4f) return false;
  }
  return true;
}

UiRect QuadBounds(const std::array<Vector2, 4>& corners) {
  Vector2 lo = corners[0], hi = corners[0];
  for (const Vector2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void UiMesh::AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
  const auto base = static_cast<uint32_t>(vertices.size());
  vertices.push_back({{min.x, min.y}, {uvMin.x, uvMax.y}, color});
  vertices.push_back({{max.x, min.y}, {uvMax.x, uvMax.y}, color});
  vertices.push_back({{max.x, max.y}, {uvMax.x, uvMin.y}, color});
  vertices.push_back({{min.x, max.y}, {uvMin.x, uvMin.y}, color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

// Adds absolute areas, so winding does not matter and overlapping triangles count twice.
float UiMesh::Area() const {
  float area = 0;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const Vector2 a = vertices[indices[i]].position;
    const Vector2 b = vertices[indices[i + 1]].position;
    const Vector2 c = vertices[indices[i + 2]].position;
    area += std::fabs(Cross(b - a, c - a)) * 0.5f;
  }
  return area;
}

// Interpolates and does not clamp. With v from 0 to 1, a point a quarter of the way up gets 0.75.
// A side of zero length maps to the left or bottom edge.
Vector2 UvAt(const UiRect& rect, const UvRect& uv, Vector2 p) {
  const float tx = rect.width != 0 ? (p.x - rect.x) / rect.width : 0;
  const float ty = rect.height != 0 ? (p.y - rect.y) / rect.height : 0;
  // v runs from the top row down while y runs up.
  return {uv.uvMin.x + tx * (uv.uvMax.x - uv.uvMin.x), uv.uvMax.y - ty * (uv.uvMax.y - uv.uvMin.y)};
}

UiRect FillKeep(const UiRect& rect, const FillRange& range) {
  const float a = Mathf::Clamp01(range.amount);
  UiRect keep = rect;
  if (range.horizontal) {
    keep.width = rect.width * a;
    // A width of 200 with amount 0.25 keeps 50, which starts 150 further right.
    if (range.fromMax) keep.x = rect.x + rect.width - keep.width;
  } else {
    keep.height = rect.height * a;
    if (range.fromMax) keep.y = rect.y + rect.height - keep.height;
  }
  return keep;
}

void AppendSimple(UiMesh& mesh, const UiRect& rect, const UvRect& uv, Color color) {
  mesh.AddQuad(rect.Min(), rect.Max(), uv.uvMin, uv.uvMax, color);
}

void AppendClipped(UiMesh& mesh, const UiRect& rect, const UvRect& uv, const UiRect& keep, Color color) {
  const float x0 = std::max(rect.x, keep.x);
  const float y0 = std::max(rect.y, keep.y);
  const float x1 = std::min(rect.x + rect.width, keep.x + keep.width);
  const float y1 = std::min(rect.y + rect.height, keep.y + keep.height);
  if (x1 <= x0 || y1 <= y0) return;
  const Vector2 uvTopLeft = UvAt(rect, uv, {x0, y1});
  const Vector2 uvBottomRight = UvAt(rect, uv, {x1, y0});
  mesh.AddQuad({x0, y0}, {x1, y1}, uvTopLeft, uvBottomRight, color);
}

void AppendSliced(UiMesh& mesh, const UiRect& rect, const UvRect& uv, Vector2 spritePixelSize, float borderLeft,
                  float borderBottom, float borderRight, float borderTop, Color color, std::optional<UiRect> keep) {
  // Borders that do not fit shrink together, so the two edges meet without overlapping.
  float l = borderLeft, r = borderRight, b = borderBottom, t = borderTop;
  // Borders of 30 and 30 in a width of 40 are scaled by 2/3 to 20 each. The sum is also tested
  // against zero because it is the divisor.
  if (l + r > rect.width && l + r > 0) {
    const float k = rect.width / (l + r);
    l *= k;
    r *= k;
  }
  if (b + t > rect.height && b + t > 0) {
    const float k = rect.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {rect.x, rect.x + l, rect.x + rect.width - r, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + b, rect.y + rect.height - t, rect.y + rect.height};
  const float du = uv.uvMax.x - uv.uvMin.x;
  const float dv = uv.uvMax.y - uv.uvMin.y;
  const float pw = spritePixelSize.x > 0 ? spritePixelSize.x : 1;
  const float ph = spritePixelSize.y > 0 ? spritePixelSize.y : 1;
  // Uses the unshrunk borders, so a squeezed border still shows its whole strip of the sprite. A
  // border of 10 on a sprite 50 pixels wide takes 0.2 of du.
  const float us[4] = {uv.uvMin.x, uv.uvMin.x + du * borderLeft / pw, uv.uvMax.x - du * borderRight / pw, uv.uvMax.x};
  // Indexed like ys: bottom first, so from the largest v up.
  const float vs[4] = {uv.uvMax.y, uv.uvMax.y - dv * borderBottom / ph, uv.uvMin.y + dv * borderTop / ph, uv.uvMin.y};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      const UiRect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
      // Drops the strips of missing borders, and the middle when the borders fill the rect.
      if (cell.width <= 0 || cell.height <= 0) continue;
      const UvRect cellUv{{us[i], vs[j + 1]}, {us[i + 1], vs[j]}};
      if (keep) {
        AppendClipped(mesh, cell, cellUv, *keep, color);
      } else {
        AppendSimple(mesh, cell, cellUv, color);
      }
    }
  }
}

void AppendRadial360(UiMesh& mesh, const UiRect& rect, const UvRect& uv, float amount, bool clockwise, Color color) {
  if (amount <= 0) return;
  if (amount >= 1) {
    AppendSimple(mesh, rect, uv, color);
    return;
  }
  const Vector2 center = rect.Center();
  const Vector2 half = rect.Size() * 0.5f;
  const float side = clockwise ? 1.0f : -1.0f;
  // A direction from the top, turned by `angle`, pushed out to the edge of the unit square.
  auto edgePoint = [&](float angle) {
    const Vector2 d{side * std::sin(angle), std::cos(angle)};
    // Dividing by the larger component reaches the square's edge: at 45 degrees both are equal,
    // which gives a corner.
    const float m = std::max(std::fabs(d.x), std::fabs(d.y));
    const Vector2 unit = d / m;
    return Vector2{center.x + unit.x * half.x, center.y + unit.y * half.y};
  };
  const float sweep = amount * 2 * Mathf::Pi;
  std::vector<Vector2> rim{edgePoint(0)};
  for (int corner = 0; corner < 4; ++corner) {
    const float angle = (0.25f + 0.5f * static_cast<float>(corner)) * Mathf::Pi;
    // Corners passed by the sweep need their own rim point, or the fan would cut them off. An
    // amount of 0.5 sweeps 180 degrees and passes two, at 45 and 135, so the rim has four points
    // and the fan three triangles.
    if (angle < sweep) rim.push_back(edgePoint(angle));
  }
  rim.push_back(edgePoint(sweep));

  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  mesh.vertices.push_back({center, UvAt(rect, uv, center), color});
  for (const Vector2& p : rim) mesh.vertices.push_back({p, UvAt(rect, uv, p), color});
  for (uint32_t i = 1; i < rim.size(); ++i) {
    mesh.indices.push_back(base);
    mesh.indices.push_back(base + i);
    mesh.indices.push_back(base + i + 1);
  }
}

}  // namespace tw
