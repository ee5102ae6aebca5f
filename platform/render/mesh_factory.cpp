#include "platform/render/mesh_factory.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

#include "platform/log/assert.h"

namespace tw {

void MeshData::ComputeBounds() {
  if (vertices.empty()) {
    boundsMin = boundsMax = Vector3::Zero();
    return;
  }
  boundsMin = boundsMax = vertices.front().position;
  for (const MeshVertex& v : vertices) {
    boundsMin = {std::min(boundsMin.x, v.position.x), std::min(boundsMin.y, v.position.y),
                 std::min(boundsMin.z, v.position.z)};
    boundsMax = {std::max(boundsMax.x, v.position.x), std::max(boundsMax.y, v.position.y),
                 std::max(boundsMax.z, v.position.z)};
  }
}

namespace {

// Every shape we make is convex, so each face can be turned to face away from the shape's centre
// and fanned into triangles; that keeps the winding right without hand-ordering every index.
class ConvexBuilder {
 public:
  int Add(Vector3 p) {
    points_.push_back(p);
    return static_cast<int>(points_.size()) - 1;
  }
  /// A polygon of point indices; repeats of a neighbour (a corner rounded to nothing) drop out.
  void Face(std::vector<int> polygon) {
    polygon.erase(std::unique(polygon.begin(), polygon.end()), polygon.end());
    while (polygon.size() > 1 && polygon.back() == polygon.front()) polygon.pop_back();
    if (polygon.size() >= 3) faces_.push_back(std::move(polygon));
  }

  MeshData Build(bool smooth, Vector3 smoothCentre = {}, float smoothHalfSpan = 0) {
    Vector3 centre;
    for (const Vector3& p : points_) centre += p;
    centre = centre / static_cast<float>(points_.size());
    MeshData mesh;
    if (smooth) {
      for (const Vector3& p : points_) mesh.vertices.push_back({p, SmoothNormal(p, smoothCentre, smoothHalfSpan)});
    }
    for (std::vector<int>& face : faces_) {
      if (face.size() < 3) continue;
      Vector3 normal = FaceNormal(face);
      Vector3 faceCentre;
      for (int i : face) faceCentre += points_[static_cast<std::size_t>(i)];
      faceCentre = faceCentre / static_cast<float>(face.size());
      if (Vector3::Dot(normal, faceCentre - centre) < 0) {
        std::reverse(face.begin(), face.end());
        normal = -normal;
      }
      if (smooth) {
        for (std::size_t i = 1; i + 1 < face.size(); ++i) {
          mesh.indices.insert(mesh.indices.end(), {static_cast<uint32_t>(face[0]), static_cast<uint32_t>(face[i]),
                                                   static_cast<uint32_t>(face[i + 1])});
        }
        continue;
      }
      const auto base = static_cast<uint32_t>(mesh.vertices.size());
      for (int i : face) mesh.vertices.push_back({points_[static_cast<std::size_t>(i)], normal});
      for (uint32_t i = 1; i + 1 < face.size(); ++i)
        mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
    }
    mesh.ComputeBounds();
    return mesh;
  }

 private:
  // Newell's method: robust for polygons with nearly collinear neighbours (fine cylinder caps).
  Vector3 FaceNormal(const std::vector<int>& face) const {
    Vector3 n;
    for (std::size_t i = 0; i < face.size(); ++i) {
      const Vector3 a = points_[static_cast<std::size_t>(face[i])];
      const Vector3 b = points_[static_cast<std::size_t>(face[(i + 1) % face.size()])];
      n += Vector3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
    }
    return n.Normalized();
  }
  // Away from the nearest point of the vertical segment centre +- halfSpan: a sphere's radial
  // normal for halfSpan 0, a capsule's otherwise.
  static Vector3 SmoothNormal(Vector3 p, Vector3 centre, float halfSpan) {
    const float y = std::clamp(p.y, centre.y - halfSpan, centre.y + halfSpan);
    return (p - Vector3{centre.x, y, centre.z}).Normalized();
  }

  std::vector<Vector3> points_;
  std::vector<std::vector<int>> faces_;
};

std::vector<int> Ring(ConvexBuilder& b, float radius, float y, int segments) {
  std::vector<int> ring;
  for (int i = 0; i < segments; ++i) {
    const float a = 2 * Mathf::Pi * static_cast<float>(i) / static_cast<float>(segments);
    ring.push_back(b.Add({radius * std::cos(a), y, radius * std::sin(a)}));
  }
  return ring;
}

void Band(ConvexBuilder& b, const std::vector<int>& lower, const std::vector<int>& upper) {
  const std::size_t n = lower.size();
  for (std::size_t i = 0; i < n; ++i) b.Face({lower[i], lower[(i + 1) % n], upper[(i + 1) % n], upper[i]});
}

void Fan(ConvexBuilder& b, const std::vector<int>& ring, int apex) {
  const std::size_t n = ring.size();
  for (std::size_t i = 0; i < n; ++i) b.Face({ring[i], ring[(i + 1) % n], apex});
}

// A globe of `radius` around the vertical axis, its centre at height `centreY`, in `rings` bands
// from the bottom pole up. A nonzero `stretch` splits it at the equator and lifts the upper half
// by that much, which makes a capsule's straight middle.
void Globe(ConvexBuilder& b, float radius, float centreY, int segments, int rings, float stretch) {
  std::vector<int> previous;
  auto addRing = [&](float ringRadius, float y) {
    std::vector<int> ring = Ring(b, ringRadius, y, segments);
    if (previous.empty()) {
      Fan(b, ring, b.Add({0, centreY - radius, 0}));
    } else {
      Band(b, previous, ring);
    }
    previous = std::move(ring);
  };
  for (int r = 1; r < rings; ++r) {
    const float phi = Mathf::Pi * (static_cast<float>(r) / static_cast<float>(rings)) - Mathf::Pi * 0.5f;
    const float y = centreY + radius * std::sin(phi);
    const float ringRadius = radius * std::cos(phi);
    if (stretch > 0 && std::fabs(phi) < 1e-5f) {
      addRing(ringRadius, y);
      addRing(ringRadius, y + stretch);
    } else {
      addRing(ringRadius, phi > 0 ? y + stretch : y);
    }
  }
  Fan(b, previous, b.Add({0, centreY + radius + stretch, 0}));
}

// The outline of a rounded rectangle of half extents (hx, hz) whose corners are arcs of `radius`
// around centres inset by `inset` from the sides, `steps` facets each, added to `b` at height `y`.
// Neighbours that fall together (a zero radius, a side of no length) share one point, so every
// ring has the same length and a band between two rings stays in step.
std::vector<int> RoundedRing(ConvexBuilder& b, float hx, float hz, float inset, float radius, int steps, float y) {
  const Vector2 centres[4] = {
      {hx - inset, -hz + inset}, {hx - inset, hz - inset}, {-hx + inset, hz - inset}, {-hx + inset, -hz + inset}};
  std::vector<Vector2> outline;
  for (int c = 0; c < 4; ++c) {
    const float start = -Mathf::Pi * 0.5f + static_cast<float>(c) * Mathf::Pi * 0.5f;
    for (int i = 0; i <= steps; ++i) {
      const float a = start + Mathf::Pi * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
      outline.push_back(centres[c] + Vector2{std::cos(a), std::sin(a)} * radius);
    }
  }
  std::vector<int> ring;
  std::vector<std::pair<Vector2, int>> made;
  for (const Vector2& p : outline) {
    const auto same = std::find_if(made.begin(), made.end(),
                                   [&](const auto& m) { return (m.first - p).SqrMagnitude() < 1e-10f; });
    if (same != made.end()) {
      ring.push_back(same->second);
      continue;
    }
    made.emplace_back(p, b.Add({p.x, y, p.y}));
    ring.push_back(made.back().second);
  }
  return ring;
}

constexpr float kSamePoint = 1e-10f;

// The outline without repeated neighbours (nor a last point repeating the first) and without
// points lying on the line between their neighbours, at most `most` points, non-finite ones out.
std::vector<Vector2> CleanOutline(const std::vector<Vector2>& input, bool closed, std::size_t most) {
  std::vector<Vector2> points;
  for (const Vector2& p : input) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    if (!points.empty() && (points.back() - p).SqrMagnitude() < kSamePoint) continue;
    points.push_back(p);
    if (points.size() == most) break;
  }
  if (closed) {
    while (points.size() > 1 && (points.back() - points.front()).SqrMagnitude() < kSamePoint) points.pop_back();
  }
  const auto cross = [](Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; };
  bool removed = true;
  while (removed && points.size() > 2) {
    removed = false;
    const std::size_t n = points.size();
    for (std::size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i) {
      const Vector2 a = points[(i + n - 1) % n], b = points[i], c = points[(i + 1) % n];
      const Vector2 ab = b - a, bc = c - b;
      // Straight on (not doubling back): the middle point adds nothing.
      if (std::fabs(cross(ab, bc)) <= 1e-7f * std::sqrt(ab.SqrMagnitude() * bc.SqrMagnitude()) &&
          Vector2::Dot(ab, bc) > 0) {
        points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
        removed = true;
        break;
      }
    }
  }
  return points;
}

// Twice the signed area of a closed outline: positive when it runs anticlockwise.
double SignedArea2(const std::vector<Vector2>& p) {
  double area = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vector2 a = p[i], b = p[(i + 1) % p.size()];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return area;
}

Vector3 NewellNormal(const std::vector<Vector3>& p) {
  Vector3 n;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Vector3 a = p[i], b = p[(i + 1) % p.size()];
    n += Vector3{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  return n;
}

// Appends a planar polygon, wound outwards, fanned from its first point: with `normals` for its
// corners, or one flat normal when none are given. Corners falling together drop out.
void AddPolygon(MeshData& mesh, std::vector<Vector3> points, std::vector<Vector3> normals = {}) {
  const bool shaded = normals.size() == points.size();
  for (std::size_t i = points.size(); i-- > 0 && points.size() >= 3;) {
    const std::size_t next = (i + 1) % points.size();
    if ((points[i] - points[next]).SqrMagnitude() >= kSamePoint) continue;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
    if (shaded) {
      normals[next < i ? next : i] = (normals[i] + normals[next < i ? next : i]).Normalized();
      normals.erase(normals.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  if (points.size() < 3) return;
  const Vector3 newell = NewellNormal(points);
  const float area = newell.Magnitude();
  if (area < 1e-12f) return;
  const Vector3 flat = newell / area;
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (std::size_t i = 0; i < points.size(); ++i) mesh.vertices.push_back({points[i], shaded ? normals[i] : flat});
  for (uint32_t i = 1; i + 1 < points.size(); ++i) mesh.indices.insert(mesh.indices.end(), {base, base + i, base + i + 1});
}

// Ear clipping of an anticlockwise outline without crossings: triangles of outline indices.
std::vector<std::array<std::size_t, 3>> Triangulate(const std::vector<Vector2>& p) {
  const auto cross = [](Vector2 o, Vector2 a, Vector2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
  std::vector<std::size_t> left(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) left[i] = i;
  std::vector<std::array<std::size_t, 3>> triangles;
  while (left.size() > 3) {
    const std::size_t n = left.size();
    bool clipped = false;
    for (std::size_t i = 0; i < n && !clipped; ++i) {
      const std::size_t a = left[(i + n - 1) % n], b = left[i], c = left[(i + 1) % n];
      if (cross(p[a], p[b], p[c]) <= 0) continue;  // a dent, not an ear
      bool holdsAnother = false;
      for (std::size_t k : left) {
        if (k == a || k == b || k == c) continue;
        if (cross(p[a], p[b], p[k]) >= 0 && cross(p[b], p[c], p[k]) >= 0 && cross(p[c], p[a], p[k]) >= 0) {
          holdsAnother = true;
          break;
        }
      }
      if (holdsAnother) continue;
      triangles.push_back({a, b, c});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
    }
    // An outline that crosses itself has no ear left: fan what remains rather than loop.
    if (!clipped) break;
  }
  for (std::size_t i = 1; i + 1 < left.size(); ++i) {
    if (cross(p[left[0]], p[left[i]], p[left[i + 1]]) > 0) triangles.push_back({left[0], left[i], left[i + 1]});
  }
  return triangles;
}

}  // namespace

MeshData MeshFactory::FromShape(const MeshShape& s) {
  const float radius = s.size.x * 0.5f;
  switch (s.kind) {
    case MeshKind::Box:
      return Box(s.size);
    case MeshKind::Cylinder:
      return Cylinder(radius, s.size.y, std::max(3, s.segments));
    case MeshKind::Cone:
      return Cone(radius, s.size.y, std::max(3, s.segments));
    case MeshKind::Sphere:
      return Sphere(radius, std::max(3, s.segments), std::max(2, s.rings), s.smooth);
    case MeshKind::Capsule:
      return Capsule(radius, s.size.y, std::max(3, s.segments), std::max(1, s.rings), s.smooth);
    case MeshKind::Tile:
      return Tile({s.size.x, s.size.z}, s.size.y, s.cornerRadius, std::max(1, s.segments));
    case MeshKind::Water:
      return WaterPlane({s.size.x, s.size.z}, s.segments, s.rings);
    case MeshKind::BevelBox:
      return BevelBox(s.size, s.cornerRadius, s.segments);
    case MeshKind::Lathe:
      return Lathe(s.outline, s.segments, s.smooth);
    case MeshKind::Extrusion:
      return Extrusion(s.outline, s.size.z);
  }
  return Box(Vector3::One());
}

MeshData MeshFactory::Box(Vector3 s) {
  ConvexBuilder b;
  const float hx = s.x * 0.5f, hz = s.z * 0.5f;
  int c[8];
  for (int i = 0; i < 8; ++i) c[i] = b.Add({(i & 1) ? hx : -hx, (i & 2) ? s.y : 0.0f, (i & 4) ? hz : -hz});
  b.Face({c[0], c[1], c[3], c[2]});
  b.Face({c[4], c[5], c[7], c[6]});
  b.Face({c[0], c[1], c[5], c[4]});
  b.Face({c[2], c[3], c[7], c[6]});
  b.Face({c[0], c[2], c[6], c[4]});
  b.Face({c[1], c[3], c[7], c[5]});
  return b.Build(false);
}

MeshData MeshFactory::Cylinder(float radius, float height, int segments) {
  TW_ASSERT(segments >= 3, "a cylinder needs at least 3 sides");
  ConvexBuilder b;
  const std::vector<int> lower = Ring(b, radius, 0, segments);
  const std::vector<int> upper = Ring(b, radius, height, segments);
  Band(b, lower, upper);
  b.Face(lower);
  b.Face(upper);
  return b.Build(false);
}

MeshData MeshFactory::Cone(float radius, float height, int segments) {
  TW_ASSERT(segments >= 3, "a cone needs at least 3 sides");
  ConvexBuilder b;
  const std::vector<int> base = Ring(b, radius, 0, segments);
  Fan(b, base, b.Add({0, height, 0}));
  b.Face(base);
  return b.Build(false);
}

MeshData MeshFactory::Sphere(float radius, int segments, int rings, bool smooth) {
  TW_ASSERT(segments >= 3 && rings >= 2, "a sphere needs at least 3 segments and 2 rings");
  ConvexBuilder b;
  Globe(b, radius, radius, segments, rings, 0);
  return b.Build(smooth, {0, radius, 0}, 0);
}

MeshData MeshFactory::Capsule(float radius, float height, int segments, int capRings, bool smooth) {
  TW_ASSERT(segments >= 3 && capRings >= 1, "a capsule needs at least 3 segments and 1 cap ring");
  height = std::max(height, 2 * radius);
  const float stretch = height - 2 * radius;
  ConvexBuilder b;
  // An even ring count puts a ring on the equator, where the straight middle is inserted.
  Globe(b, radius, radius, segments, capRings * 2, stretch);
  return b.Build(smooth, {0, height * 0.5f, 0}, stretch * 0.5f);
}

MeshData MeshFactory::Tile(Vector2 size, float thickness, float cornerRadius, int cornerSegments) {
  const float hx = size.x * 0.5f, hz = size.y * 0.5f;
  const float r = std::clamp(cornerRadius, 0.0f, std::min(hx, hz));
  std::vector<Vector2> outline;
  if (r <= 1e-4f) {
    outline = {{-hx, -hz}, {hx, -hz}, {hx, hz}, {-hx, hz}};
  } else {
    const int steps = std::max(1, cornerSegments);
    const Vector2 centres[4] = {{hx - r, -hz + r}, {hx - r, hz - r}, {-hx + r, hz - r}, {-hx + r, -hz + r}};
    for (int c = 0; c < 4; ++c) {
      const float start = -Mathf::Pi * 0.5f + static_cast<float>(c) * Mathf::Pi * 0.5f;
      for (int i = 0; i <= steps; ++i) {
        const float a = start + Mathf::Pi * 0.5f * static_cast<float>(i) / static_cast<float>(steps);
        const Vector2 p = centres[c] + Vector2{std::cos(a), std::sin(a)} * r;
        // Where two corners meet on a side shorter than 2r, skip the duplicate point.
        if (!outline.empty() && (outline.back() - p).SqrMagnitude() < 1e-10f) continue;
        outline.push_back(p);
      }
    }
    if ((outline.back() - outline.front()).SqrMagnitude() < 1e-10f) outline.pop_back();
  }
  ConvexBuilder b;
  std::vector<int> top, bottom;
  for (const Vector2& p : outline) {
    top.push_back(b.Add({p.x, 0, p.y}));
    bottom.push_back(b.Add({p.x, -thickness, p.y}));
  }
  Band(b, bottom, top);
  b.Face(top);
  b.Face(bottom);
  return b.Build(false);
}

MeshData MeshFactory::BevelBox(Vector3 s, float bevel, int steps) {
  s = {std::max(s.x, 0.0f), std::max(s.y, 0.0f), std::max(s.z, 0.0f)};
  const float hx = s.x * 0.5f, hz = s.z * 0.5f;
  const float r = std::isfinite(bevel) ? std::clamp(bevel, 0.0f, std::min({hx, hz, s.y * 0.5f})) : 0.0f;
  if (r <= 1e-4f) return Box(s);
  steps = std::clamp(steps, 1, kMaxBevelSteps);
  // Rings of the rounded outline from the bottom face up over the lower bevel, then over the upper
  // one to the top face; a ring at angle t is inset by r(1 - cos t) and lifted by r sin t.
  ConvexBuilder b;
  std::vector<std::vector<int>> rings;
  const auto addRing = [&](float angle, float y) {
    rings.push_back(RoundedRing(b, hx, hz, r, std::max(0.0f, r * std::cos(angle)), steps, y));
  };
  for (int j = 0; j <= steps; ++j) {
    const float t = -Mathf::Pi * 0.5f * (1 - static_cast<float>(j) / static_cast<float>(steps));
    addRing(t, r + r * std::sin(t));
  }
  const bool straight = s.y - 2 * r > 1e-4f;  // a wall between the two bevels
  for (int j = straight ? 0 : 1; j <= steps; ++j) {
    const float t = Mathf::Pi * 0.5f * static_cast<float>(j) / static_cast<float>(steps);
    addRing(t, s.y - r + r * std::sin(t));
  }
  b.Face(rings.front());
  for (std::size_t i = 0; i + 1 < rings.size(); ++i) Band(b, rings[i], rings[i + 1]);
  b.Face(rings.back());
  return b.Build(false);
}

MeshData MeshFactory::Lathe(const std::vector<Vector2>& input, int segments, bool smooth) {
  segments = std::clamp(segments, 3, kMaxSegments);
  std::vector<Vector2> profile;
  for (Vector2 p : input) profile.push_back({std::max(p.x, 0.0f), p.y});
  profile = CleanOutline(profile, false, static_cast<std::size_t>(kMaxOutlinePoints));
  // The profile with the axis closes a shape; one that runs clockwise would turn inside out.
  std::vector<Vector2> closed = profile;
  closed.push_back({0, profile.empty() ? 0 : profile.back().y});
  closed.push_back({0, profile.empty() ? 0 : profile.front().y});
  const double area = SignedArea2(closed);
  if (profile.size() < 2 || std::fabs(area) < 1e-8) return Cylinder(0.5f, 1, segments);
  if (area < 0) std::reverse(profile.begin(), profile.end());
  if (profile.front().x > 0) profile.insert(profile.begin(), Vector2{0, profile.front().y});
  if (profile.back().x > 0) profile.push_back({0, profile.back().y});

  // Each span's outward normal in the (radius, height) plane, and at each end the normal that end
  // shades with: shared with the neighbouring span across a gentle bend, its own across a crease.
  const std::size_t spans = profile.size() - 1;
  std::vector<Vector2> normal(spans);
  for (std::size_t i = 0; i < spans; ++i) {
    const Vector2 t = profile[i + 1] - profile[i];
    normal[i] = Vector2{t.y, -t.x}.Normalized();
  }
  const float gentle = std::cos(50 * Mathf::Deg2Rad);
  const auto endNormal = [&](std::size_t span, std::size_t neighbour, bool has) {
    if (!has || Vector2::Dot(normal[span], normal[neighbour]) < gentle) return normal[span];
    return (normal[span] + normal[neighbour]).Normalized();
  };
  const auto around = [&](Vector2 p, float a) { return Vector3{p.x * std::cos(a), p.y, p.x * std::sin(a)}; };
  MeshData mesh;
  for (std::size_t i = 0; i < spans; ++i) {
    const Vector2 lower = endNormal(i, i == 0 ? 0 : i - 1, i > 0);
    const Vector2 upper = endNormal(i, i + 1 < spans ? i + 1 : i, i + 1 < spans);
    for (int j = 0; j < segments; ++j) {
      const float a0 = 2 * Mathf::Pi * static_cast<float>(j) / static_cast<float>(segments);
      const float a1 = 2 * Mathf::Pi * static_cast<float>(j + 1) / static_cast<float>(segments);
      std::vector<Vector3> corners = {around(profile[i], a0), around(profile[i + 1], a0), around(profile[i + 1], a1),
                                      around(profile[i], a1)};
      if (!smooth) {
        AddPolygon(mesh, std::move(corners));
        continue;
      }
      AddPolygon(mesh, std::move(corners),
                 {around(lower, a0).Normalized(), around(upper, a0).Normalized(), around(upper, a1).Normalized(),
                  around(lower, a1).Normalized()});
    }
  }
  mesh.ComputeBounds();
  return mesh;
}

MeshData MeshFactory::Extrusion(const std::vector<Vector2>& input, float depth) {
  depth = std::isfinite(depth) ? std::max(depth, 1e-3f) : 1.0f;
  std::vector<Vector2> outline = CleanOutline(input, true, static_cast<std::size_t>(kMaxOutlinePoints));
  const double area = outline.size() < 3 ? 0 : SignedArea2(outline);
  if (std::fabs(area) < 1e-8) return Box({1, 1, depth});
  if (area < 0) std::reverse(outline.begin(), outline.end());
  const float front = depth * 0.5f, back = -depth * 0.5f;
  MeshData mesh;
  for (const auto& t : Triangulate(outline)) {
    const Vector2 a = outline[t[0]], b = outline[t[1]], c = outline[t[2]];
    AddPolygon(mesh, {{a.x, a.y, front}, {b.x, b.y, front}, {c.x, c.y, front}});
    AddPolygon(mesh, {{a.x, a.y, back}, {c.x, c.y, back}, {b.x, b.y, back}});
  }
  for (std::size_t i = 0; i < outline.size(); ++i) {
    const Vector2 a = outline[i], b = outline[(i + 1) % outline.size()];
    AddPolygon(mesh, {{a.x, a.y, back}, {b.x, b.y, back}, {b.x, b.y, front}, {a.x, a.y, front}});
  }
  mesh.ComputeBounds();
  return mesh;
}

MeshData MeshFactory::WaterPlane(Vector2 size, int cellsX, int cellsZ) {
  cellsX = std::max(1, cellsX);
  cellsZ = std::max(1, cellsZ);
  MeshData mesh;
  mesh.surface = MeshSurface::Water;
  for (int z = 0; z <= cellsZ; ++z) {
    for (int x = 0; x <= cellsX; ++x) {
      const float px = (static_cast<float>(x) / static_cast<float>(cellsX) - 0.5f) * size.x;
      const float pz = (static_cast<float>(z) / static_cast<float>(cellsZ) - 0.5f) * size.y;
      mesh.vertices.push_back({{px, 0, pz}, Vector3::Up()});
    }
  }
  const auto row = static_cast<uint32_t>(cellsX + 1);
  for (uint32_t z = 0; z < static_cast<uint32_t>(cellsZ); ++z) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(cellsX); ++x) {
      const uint32_t i = z * row + x;
      // Alternating diagonals keep the waved facets from all leaning one way.
      if ((x + z) % 2 == 0) {
        mesh.indices.insert(mesh.indices.end(), {i, i + row, i + row + 1, i, i + row + 1, i + 1});
      } else {
        mesh.indices.insert(mesh.indices.end(), {i, i + row, i + 1, i + 1, i + row, i + row + 1});
      }
    }
  }
  mesh.ComputeBounds();
  return mesh;
}

}  // namespace tw
