#include "platform/render/mesh_factory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace tw {
namespace {

struct MeshCase {
  std::string name;
  MeshData mesh;
  float volume;  // expected enclosed volume; the tolerance allows for the facets
  float tolerance;
};

// A box of sides a, b, c whose edges are cut by r: the inner box grown by an octahedron of radius
// r (a chamfer) or by a ball (a round bevel), by Steiner's formula.
float ChamferedBox(float a, float b, float c, float r) {
  const float p = a - 2 * r, q = b - 2 * r, s = c - 2 * r;
  return p * q * s + 2 * r * (p * q + q * s + p * s) + 2 * r * r * (p + q + s) + 4.0f / 3 * r * r * r;
}
float RoundedBox(float a, float b, float c, float r) {
  const float p = a - 2 * r, q = b - 2 * r, s = c - 2 * r;
  return p * q * s + 2 * r * (p * q + q * s + p * s) + Mathf::Pi * r * r * (p + q + s) +
         4.0f / 3 * Mathf::Pi * r * r * r;
}

// A vase's profile (radius, height): it swells, narrows to a neck and flares at the lip.
const std::vector<Vector2> kVase = {{0.3f, 0}, {0.6f, 0.4f}, {0.25f, 0.9f}, {0.4f, 1.2f}};
// An L, not convex: an ear-clipping fault shows as a missing or doubled triangle in its notch.
const std::vector<Vector2> kEll = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

template <typename T>
std::vector<T> Reversed(std::vector<T> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

std::vector<MeshCase> ClosedMeshes() {
  const float pi = Mathf::Pi;
  auto prism = [](int n, float r) {
    return 0.5f * static_cast<float>(n) * r * r * std::sin(2 * Mathf::Pi / static_cast<float>(n));
  };
  // A lathe of n sides over (radius, height) points: a stack of n-gon frustums.
  auto turned = [&](const std::vector<Vector2>& profile, int n) {
    float v = 0;
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
      const float a = prism(n, profile[i].x), b = prism(n, profile[i + 1].x);
      v += std::fabs(profile[i + 1].y - profile[i].y) / 3 * (a + b + std::sqrt(a * b));
    }
    return v;
  };
  return {
      {"box", MeshFactory::Box({2, 3, 4}), 24, 1e-3f},
      {"cylinder", MeshFactory::Cylinder(1, 2, 12), prism(12, 1) * 2, 1e-3f},
      {"cone", MeshFactory::Cone(1.5f, 3, 4), prism(4, 1.5f) * 3 / 3, 1e-3f},
      {"sphere", MeshFactory::Sphere(1, 16, 12), 4.0f / 3 * pi, 0.12f},
      {"smooth sphere", MeshFactory::Sphere(1, 16, 12, true), 4.0f / 3 * pi, 0.12f},
      {"capsule", MeshFactory::Capsule(0.5f, 3, 16, 4), pi * 0.25f * 2 + 4.0f / 3 * pi * 0.125f, 0.12f},
      {"square tile", MeshFactory::Tile({4, 6}, 0.5f), 12, 1e-3f},
      {"rounded tile", MeshFactory::Tile({4, 6}, 0.5f, 1, 8), (24 - (4 - pi)) * 0.5f, 0.01f},
      {"tile rounded to a stadium", MeshFactory::Tile({2, 6}, 1, 5, 6), 2 * 4 + pi, 0.05f},
      {"chamfered box", MeshFactory::BevelBox({2, 1, 3}, 0.2f, 1), ChamferedBox(2, 1, 3, 0.2f), 1e-3f},
      {"rounded box", MeshFactory::BevelBox({2, 1, 3}, 0.2f, 6), RoundedBox(2, 1, 3, 0.2f), 0.01f},
      {"box bevelled to a pill", MeshFactory::BevelBox({1, 1, 3}, 5, 4), RoundedBox(1, 1, 3, 0.5f), 0.05f},
      {"box bevelled to a slab", MeshFactory::BevelBox({2, 0.4f, 2}, 0.2f, 3), RoundedBox(2, 0.4f, 2, 0.2f), 0.03f},
      {"lathe cylinder", MeshFactory::Lathe({{0.5f, 0}, {0.5f, 1}}, 12), prism(12, 0.5f), 1e-3f},
      {"lathe vase", MeshFactory::FromShape(MeshShape::Lathe(kVase, 10)), turned(kVase, 10), 1e-3f},
      {"lathe drawn top down", MeshFactory::Lathe(Reversed(kVase), 10), turned(kVase, 10), 1e-3f},
      {"smooth lathe", MeshFactory::Lathe(kVase, 10, true), turned(kVase, 10), 1e-3f},
      {"lathe spindle, both ends on the axis", MeshFactory::Lathe({{0, 0}, {0.5f, 0.5f}, {0, 1}}, 8),
       turned({{0, 0}, {0.5f, 0.5f}, {0, 1}}, 8), 1e-3f},
      {"extruded L", MeshFactory::FromShape(MeshShape::Extrusion(kEll, 0.5f)), 1.5f, 1e-3f},
      {"extruded L drawn clockwise", MeshFactory::Extrusion(Reversed(kEll), 0.5f), 1.5f, 1e-3f},
      {"extruded arch with points on its straight sides",
       MeshFactory::Extrusion({{-1, 0}, {-0.5f, 0}, {-0.5f, 1}, {0.5f, 1}, {0.5f, 0}, {1, 0}, {1, 2}, {0, 2},
                               {-1, 2}, {-1, 1}},
                              1),
       3, 1e-3f},
  };
}

// Signed volume by the divergence theorem: positive only if every face winds outwards.
float SignedVolume(const MeshData& m) {
  double v = 0;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                  c = m.vertices[m.indices[i + 2]].position;
    v += Vector3::Dot(a, Vector3::Cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

using Key = std::tuple<long, long, long>;
Key Quantise(Vector3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

TEST(MeshFactory, ClosedShapesAreWatertightAndWoundOutwards) {
  for (const MeshCase& c : ClosedMeshes()) {
    SCOPED_TRACE(c.name);
    // Flat shading splits vertices, so edges are matched by position: a closed surface uses each
    // directed edge once and its reverse once.
    std::map<std::pair<Key, Key>, int> edges;
    const auto& idx = c.mesh.indices;
    for (std::size_t i = 0; i < idx.size(); i += 3) {
      for (int e = 0; e < 3; ++e) {
        const Key from = Quantise(c.mesh.vertices[idx[i + e]].position);
        const Key to = Quantise(c.mesh.vertices[idx[i + (e + 1) % 3]].position);
        ASSERT_NE(from, to) << "degenerate triangle at " << i / 3;
        ++edges[{from, to}];
      }
    }
    for (const auto& [edge, count] : edges) {
      EXPECT_EQ(count, 1) << "edge used twice in one direction";
      auto reverse = edges.find({edge.second, edge.first});
      ASSERT_NE(reverse, edges.end()) << "open edge";
    }
    EXPECT_NEAR(SignedVolume(c.mesh), c.volume, c.volume * c.tolerance);
  }
}

TEST(MeshFactory, IndicesAndNormalsAreWellFormed) {
  std::vector<MeshCase> cases = ClosedMeshes();
  cases.push_back({"water", MeshFactory::WaterPlane({10, 6}, 5, 3), 0, 0});
  for (const MeshCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MeshData& m = c.mesh;
    ASSERT_FALSE(m.indices.empty());
    EXPECT_EQ(m.indices.size() % 3, 0u);
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
    for (const MeshVertex& v : m.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1, 1e-4f);
    // Each triangle's normals lean the way it faces (exactly so when flat-shaded).
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const MeshVertex& a = m.vertices[m.indices[i]];
      const Vector3 face = Vector3::Cross(m.vertices[m.indices[i + 1]].position - a.position,
                                          m.vertices[m.indices[i + 2]].position - a.position);
      EXPECT_GT(Vector3::Dot(face, a.normal), 0) << "triangle " << i / 3;
    }
    for (const MeshVertex& v : m.vertices) {
      EXPECT_GE(v.position.x, m.boundsMin.x);
      EXPECT_LE(v.position.y, m.boundsMax.y);
    }
  }
}

TEST(MeshFactory, SolidsStandOnTheGroundAndTilesHangBelowIt) {
  const MeshData solids[] = {MeshFactory::Box({1, 2, 1}),         MeshFactory::Cylinder(0.5f, 2),
                             MeshFactory::Cone(0.5f, 2),          MeshFactory::Sphere(1),
                             MeshFactory::Capsule(0.5f, 2),       MeshFactory::BevelBox({1, 2, 1}, 0.3f, 2),
                             MeshFactory::Lathe({{0.5f, 0}, {0.3f, 2}}), MeshFactory::Extrusion({{-0.5f, 0}, {0.5f, 0}, {0, 2}}, 1)};
  for (const MeshData& m : solids) {
    EXPECT_NEAR(m.boundsMin.y, 0, 1e-5f);
    EXPECT_NEAR(m.boundsMax.y, 2, 1e-5f);
    EXPECT_NEAR(m.BoundsCenter().x, 0, 1e-5f);
  }
  const MeshData tile = MeshFactory::Tile({3, 2}, 0.4f, 0.5f);
  EXPECT_NEAR(tile.boundsMax.y, 0, 1e-6f);
  EXPECT_NEAR(tile.boundsMin.y, -0.4f, 1e-6f);
  EXPECT_NEAR(tile.boundsMax.x, 1.5f, 1e-5f);
  EXPECT_NEAR(tile.boundsMax.z, 1.0f, 1e-5f);
}

TEST(MeshFactory, WaterIsAnUpFacingGridTheRendererWaves) {
  const MeshData water = MeshFactory::WaterPlane({8, 4}, 8, 4);
  EXPECT_EQ(water.surface, MeshSurface::Water);
  EXPECT_EQ(water.vertices.size(), 9u * 5u);
  EXPECT_EQ(water.indices.size(), 8u * 4u * 6u);
  EXPECT_NEAR(water.boundsMin.x, -4, 1e-5f);
  EXPECT_NEAR(water.boundsMax.z, 2, 1e-5f);
  EXPECT_EQ(MeshFactory::Box(Vector3::One()).surface, MeshSurface::Solid);
  // Zero cells would be an empty mesh; the factory takes at least one.
  EXPECT_EQ(MeshFactory::WaterPlane({1, 1}, 0, -3).indices.size(), 6u);
}

TEST(MeshFactory, FlatShapesHaveOneNormalPerFaceAndSmoothOnesShareVertices) {
  const MeshData flat = MeshFactory::Sphere(1, 8, 6, false);
  const MeshData smooth = MeshFactory::Sphere(1, 8, 6, true);
  EXPECT_EQ(flat.indices.size(), smooth.indices.size());
  EXPECT_EQ(smooth.vertices.size(), 8u * 5u + 2u);
  EXPECT_GT(flat.vertices.size(), smooth.vertices.size());
  for (const MeshVertex& v : smooth.vertices) {
    const Vector3 radial = (v.position - Vector3{0, 1, 0}).Normalized();
    EXPECT_NEAR(Vector3::Dot(radial, v.normal), 1, 1e-4f);
  }
  // A box's 6 faces, each its own 4 vertices.
  EXPECT_EQ(MeshFactory::Box(Vector3::One()).vertices.size(), 24u);
}

// Damaged model data reaches the builders through the kit: whatever it says, the mesh stays a
// closed solid of a few thousand triangles at most, or a plain stand-in when nothing is left.
TEST(MeshFactory, OutOfRangeCountsAndOutlinesAreClampedToBoundedMeshes) {
  std::vector<Vector2> manyPoints, wavy;
  for (int i = 0; i < 1000; ++i) {
    const float a = 2 * Mathf::Pi * static_cast<float>(i) / 1000;
    manyPoints.push_back({std::cos(a), std::sin(a) + 1});
    wavy.push_back({0.5f + 0.2f * std::sin(static_cast<float>(i)), static_cast<float>(i) * 0.01f});
  }
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    MeshData mesh;
    std::size_t mostTriangles;
    bool solid = true;  // closed and wound outwards
  };
  const Case cases[] = {
      {"a bevel past half the box and a thousand steps", MeshFactory::BevelBox({1, 1, 1}, 100, 1000), 2000},
      {"a negative bevel is a plain box", MeshFactory::BevelBox({1, 1, 1}, -1, 3), 12},
      {"a lathe of a billion sides and a thousand points",
       MeshFactory::Lathe(wavy, 1000000000), 2 * 64 * static_cast<std::size_t>(MeshFactory::kMaxOutlinePoints + 2)},
      {"a lathe of negative sides", MeshFactory::Lathe(kVase, -5), 2 * 3 * 6},
      {"a lathe of one point is a cylinder", MeshFactory::Lathe({{1, 1}}, 8), 4 * 8},
      {"a lathe along its axis is a cylinder", MeshFactory::Lathe({{0, 0}, {0, 2}}, 8), 4 * 8},
      {"a lathe with negative radii and no numbers", MeshFactory::Lathe({{-1, 0}, {0.5f, nan}, {0.5f, 1}, {0.4f, 2}}, 6),
       4 * 6 * 3},
      {"an extrusion of a thousand points", MeshFactory::Extrusion(manyPoints, 0.2f),
       4 * static_cast<std::size_t>(MeshFactory::kMaxOutlinePoints)},
      {"an extrusion of two points is a box", MeshFactory::Extrusion({{0, 0}, {1, 1}}, 0.5f), 12},
      {"an extrusion with no area is a box", MeshFactory::Extrusion({{0, 0}, {1, 1}, {2, 2}, {1, 1}}, 0.5f), 12},
      {"an extrusion of no depth", MeshFactory::Extrusion(kEll, -3), 4 * 6},
      {"a crossed outline still ends", MeshFactory::Extrusion({{0, 0}, {2, 2}, {2, 0}, {0, 3}, {-1, 1}}, 1), 4 * 5,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.mesh.indices.empty());
    EXPECT_LE(c.mesh.indices.size() / 3, c.mostTriangles);
    if (c.solid) {
      EXPECT_GT(SignedVolume(c.mesh), 0);
    }
    for (const MeshVertex& v : c.mesh.vertices) {
      ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.position.z));
      ASSERT_NEAR(v.normal.Magnitude(), 1, 1e-4f);
    }
  }
  // A thousand-point outline keeps the first of its points: a part of the circle, not all of it.
  const MeshData cut = MeshFactory::Extrusion(manyPoints, 0.2f);
  EXPECT_LT(cut.boundsMax.y, 1.5f);
}

}  // namespace
}  // namespace tw
