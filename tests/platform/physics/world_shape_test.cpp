/*
 * Checks the geometric queries on boxes, capsules and spheres against answers worked out by hand.
 * Two of the tests walk tables of shape pairs, one asking whether a pair overlaps, the other which
 * way and how far the first shape must move to get clear. The third casts rays and asks for
 * closest points directly. Shapes that merely touch count as apart throughout the overlap table.
 */
#include "platform/physics/world_shape.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tw {
namespace {

// Half the diagonal of a square of side 2: how far a default cube turned 45 degrees reaches along
// an axis, where an unturned one reaches 1.
const float kRoot2 = std::sqrt(2.0f);

// The size is a half extent, so the default cube is 2 wide and spans one unit either side of its
// center.
WorldShape Cube(Vector3 center, Quaternion rotation = Quaternion::Identity(), float half = 1) {
  return WorldShape::Box(center, rotation, {half, half, half});
}

TEST(WorldShapeOverlap, TableOfPairs) {
  struct Case {
    const char* name;
    WorldShape first, second;
    bool overlap;
  };
  // Two cubes turned 45 degrees about different axes, one above the other: their crossing edges
  // are the only thing between them, so only the edge-by-edge axis of the separating-axis test
  // can tell a small gap from a small overlap.
  const auto crossedEdges = [](float gap) {
    // The lower cube points an edge along z upwards, the upper one an edge along x downwards, each
    // kRoot2 from its center. Centers 2 * kRoot2 + gap apart therefore leave exactly the gap
    // between the edges: 0.1 is clear, -0.1 is sunk by 0.1.
    return Case{gap > 0 ? "crossed edges apart" : "crossed edges meeting", Cube({0, 0, 0}, Quaternion::Euler(0, 0, 45)),
                Cube({0, 2 * kRoot2 + gap, 0}, Quaternion::Euler(45, 0, 0)), gap < 0};
  };
  // The capsule cases sit just either side of the radius 0.5. Upright at 1.3 the axis is 0.3 *
  // kRoot2 = 0.42 from the box edge at (1, 1) and overlaps; at 1.4 it is 0.57 away and does not.
  // The end reaching the turned box stops 0.45 from its edge.
  const Case cases[] = {
      {"cubes overlapping", Cube({0, 0, 0}), Cube({1.9f, 0, 0}), true},
      {"cubes sharing a face", Cube({0, 0, 0}), Cube({2, 0, 0}), false},
      {"cubes apart", Cube({0, 0, 0}), Cube({0, 0, 2.1f}), false},
      crossedEdges(0.1f),
      crossedEdges(-0.1f),
      {"upright capsule at a box's vertical edge", Cube({0, 0, 0}),
       WorldShape::Capsule({1.3f, -1, 1.3f}, {1.3f, 1, 1.3f}, 0.5f), true},
      {"upright capsule off the edge", Cube({0, 0, 0}), WorldShape::Capsule({1.4f, -1, 1.4f}, {1.4f, 1, 1.4f}, 0.5f),
       false},
      {"capsule lying across the top, sunk", WorldShape::Capsule({-3, 1.4f, 0}, {3, 1.4f, 0}, 0.5f), Cube({0, 0, 0}),
       true},
      {"capsule lying across the top, above", WorldShape::Capsule({-3, 1.6f, 0}, {3, 1.6f, 0}, 0.5f), Cube({0, 0, 0}),
       false},
      {"capsule end reaching a turned box", WorldShape::Capsule({3, 0, 0}, {kRoot2 + 0.45f, 0, 0}, 0.5f),
       Cube({0, 0, 0}, Quaternion::Euler(0, 45, 0)), true},
      {"crossing capsules close", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
       WorldShape::Capsule({0, 0.9f, -2}, {0, 0.9f, 2}, 0.5f), true},
      {"crossing capsules apart", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.5f),
       WorldShape::Capsule({0, 1.1f, -2}, {0, 1.1f, 2}, 0.5f), false},
      {"spheres touching", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({0, 2, 0}, 1), false},
      {"sphere inside a box", WorldShape::Sphere({0.2f, 0, 0}, 0.1f), Cube({0, 0, 0}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shapes::Overlap(c.first, c.second), c.overlap);
    EXPECT_EQ(Shapes::Overlap(c.second, c.first), c.overlap) << "the test is symmetric";
    // This holds in one direction only. The capsule off the edge has bounds starting at 1.4 - 0.5
    // = 0.9, inside the cube's 1, though the shapes are apart, so cases without overlap say
    // nothing about bounds.
    if (c.overlap) {
      EXPECT_TRUE(c.first.Bounds().Intersects(c.second.Bounds())) << "bounds hold the shapes";
    }
  }
}

TEST(WorldShapePenetration, PushesOutThroughTheShortestWay) {
  struct Case {
    const char* name;
    WorldShape moving, fixed;
    // Points the way the moving shape has to go, so swapping the pair flips it: the box pushed by
    // a capsule at +z expects -z.
    Vector3 normal;
    float depth;
  };
  // Round shapes add their radius to the distance still to go. The capsule into a face has its
  // axis 0.3 outside, so 0.5 - 0.3 = 0.2 is left. The swallowed one lifts its lower end from 0.6
  // to 1 and then by 0.25, 0.65 in all, which beats the 1.25 needed sideways.
  const Case cases[] = {
      {"capsule into a face",
       WorldShape::Capsule({1.3f, -0.5f, 0}, {1.3f, 0.5f, 0}, 0.5f),
       Cube({0, 0, 0}),
       {1, 0, 0},
       0.2f},
      {"capsule swallowed near the top",
       WorldShape::Capsule({0, 0.6f, 0}, {0, 0.8f, 0}, 0.25f),
       Cube({0, 0, 0}),
       {0, 1, 0},
       1 - 0.6f + 0.25f},
      {"sphere on a corner", WorldShape::Sphere({1.2f, 1.2f, 0}, 0.5f), Cube({0, 0, 0}), Vector3{1, 1, 0}.Normalized(),
       0.5f - 0.2f * kRoot2},
      {"box resting on a box sinks a little",
       Cube({0.3f, 1.95f, 0}, Quaternion::Identity(), 1),
       Cube({0, 0, 0}),
       {0, 1, 0},
       0.05f},
      {"box pushed by a capsule",
       Cube({0, 0, 0}),
       WorldShape::Capsule({0, -2, 1.4f}, {0, 2, 1.4f}, 0.5f),
       {0, 0, -1},
       0.1f},
      {"ball against ball",
       WorldShape::Sphere({0, 0, 0.5f}, 0.5f),
       WorldShape::Sphere({0, 0, 0}, 0.5f),
       {0, 0, 1},
       0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Penetration p;
    // A miss ends the test here, since the checks below read the normal and depth this call fills
    // in.
    ASSERT_TRUE(Shapes::Penetrate(c.moving, c.fixed, p));
    EXPECT_NEAR(Vector3::Distance(p.normal, c.normal), 0.0f, 1e-4f);
    EXPECT_NEAR(p.depth, c.depth, 1e-4f);
    // After the push the shapes at most touch.
    EXPECT_FALSE(Shapes::Penetrate(c.moving.Translated(p.normal * p.depth), c.fixed, p, 1e-4f));
  }
}

TEST(WorldShapeQueries, RayFromInsideMissesAndClosestPointClamps) {
  // Turned about y, the box points its vertical edges along x and z, each kRoot2 from the center,
  // where an unturned one would show a face at 1.
  const WorldShape box = Cube({0, 0, 0}, Quaternion::Euler(0, 45, 0));
  ShapeRayHit hit;
  EXPECT_FALSE(Shapes::Raycast(box, {0, 0, 0}, {1, 0, 0}, 10, hit)) << "starts inside";
  EXPECT_FALSE(Shapes::Raycast(WorldShape::Sphere({}, 1), {0, 0.5f, 0}, {0, 1, 0}, 10, hit));
  // The edge facing the ray is 5 - 1.414 = 3.586 away, so a length of 3 stops short and the 4 used
  // next gets there.
  EXPECT_FALSE(Shapes::Raycast(box, {0, 0, 5}, {0, 0, -1}, 3, hit)) << "too short";
  ASSERT_TRUE(Shapes::Raycast(box, {0, 0, 5}, {0, 0, -1}, 4, hit));
  EXPECT_NEAR(hit.distance, 5 - kRoot2, 1e-4f);

  EXPECT_NEAR(Vector3::Distance(Shapes::ClosestPoint(box, {5, 0, 0}), {kRoot2, 0, 0}), 0.0f, 1e-4f);
  const Vector3 inside{0.1f, 0.2f, 0.1f};
  // A point inside comes back unchanged instead of being moved out to the surface.
  EXPECT_NEAR(Vector3::Distance(Shapes::ClosestPoint(box, inside), inside), 0.0f, 1e-6f);
  const WorldShape pill = WorldShape::Capsule({0, 0, 0}, {0, 2, 0}, 0.5f);
  // The two pill checks cover the side and the cap: beside the segment the answer is 0.5 from the
  // axis, and beyond its end the cap's top lies at 2 + 0.5.
  EXPECT_NEAR(Vector3::Distance(Shapes::ClosestPoint(pill, {3, 1, 0}), {0.5f, 1, 0}), 0.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(Shapes::ClosestPoint(pill, {0, 5, 0}), {0, 2.5f, 0}), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace tw
