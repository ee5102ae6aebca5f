#include "platform/render/mesh_factory.h"

#include <algorithm>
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
  void Face(std::vector<int> polygon) { faces_.push_back(std::move(polygon)); }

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

}  // namespace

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
