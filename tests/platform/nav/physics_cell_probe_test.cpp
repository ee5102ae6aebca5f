#include "platform/nav/physics_cell_probe.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/core/scene.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "tests/platform/nav/nav_fixture.h"

namespace tw::test {
namespace {

constexpr int kGroundLayer = 8;
constexpr int kObstacleLayer = 9;

// Three ground tiles in a row along x over open sea: A (x 0..4) at sea level, B (x 5..9, one
// metre of water between) raised half a metre, and C (x 9..13) bought later, hidden until then.
// A rock stands on A; things that are not ground sit in the gap between A and B.
class PhysicsCellProbeTest : public NavTest {
 protected:
  PhysicsCellProbeTest() {
    Box("GroundA", {2, -0.5f, 2}, {4, 1, 4}, kGroundLayer);
    Box("GroundB", {7, 0, 2}, {4, 1, 4}, kGroundLayer);
    hiddenGround = Box("GroundC", {11, -0.5f, 2}, {4, 1, 4}, kGroundLayer);
    hiddenGround->SetActive(false);
    Box("Rock", {1.5f, 0.5f, 1.5f}, {1, 1, 1}, kObstacleLayer);
    Box("Buoy", {4.5f, -0.4f, 2.5f}, {1, 1, 1}, LayerMask::kDefaultLayer);  // solid, not ground
    Box("Shallows", {4.5f, -0.4f, 1.5f}, {1, 1, 1}, kGroundLayer)->GetComponent<BoxCollider>()->SetIsTrigger(true);
    settings.groundLayers = LayerMask::Layer(kGroundLayer);
    settings.obstacleLayers = LayerMask::Layer(kObstacleLayer);
    settings.walkerRadius = 0.3f;
  }

  GameObject* Box(const std::string& name, Vector3 centre, Vector3 size, int layer) {
    GameObject* o = scene.CreateObject(name);
    o->SetLayer(layer);
    o->GetTransform().SetPosition(centre);
    o->AddComponent<BoxCollider>(size);
    return o;
  }

  // One-metre cells over x -1..14, z -1..5: a ring of sea around the tiles.
  GridGraph& Graph() {
    GridGraph& graph = nav.SetGraph(GridGraph({-1, 2, -1}, 1, 15, 6));
    nav.Scan(PhysicsCellProbe(settings));
    return graph;
  }

  PhysicsCellProbeSettings settings;
  GameObject* hiddenGround = nullptr;
};

TEST_F(PhysicsCellProbeTest, OnlyGroundTilesAreWalkableAndObstaclesBlockTheirCells) {
  // Ground that is also on an obstacle layer does not block the walker standing on it.
  const LayerMask rock = LayerMask::Layer(kObstacleLayer);
  for (const LayerMask obstacles : {rock, rock | LayerMask::Layer(kGroundLayer)}) {
    SCOPED_TRACE(obstacles.value);
    settings.obstacleLayers = obstacles;
    GridGraph& graph = Graph();
    // Row z = -1 first; x from -1. 'a' and 'b' are walkable at A's and B's heights.
    const AsciiMap expected = {
        "...............", ".aaaa.bbbb.....", ".a#aa.bbbb.....",
        ".aaaa.bbbb.....", ".aaaa.bbbb.....", "...............",
    };
    for (int z = 0; z < graph.Depth(); ++z) {
      for (int x = 0; x < graph.Width(); ++x) {
        const char want = expected[static_cast<std::size_t>(z)][static_cast<std::size_t>(x)];
        const GridCell cell{x, z};
        EXPECT_EQ(graph.IsWalkable(cell), want == 'a' || want == 'b') << "cell x " << x - 1 << " z " << z - 1;
        if (want == 'a' || want == 'b') {
          EXPECT_NEAR(graph.Height(cell), want == 'a' ? 0.0f : 0.5f, 1e-4f) << "cell x " << x - 1 << " z " << z - 1;
        }
      }
    }
    EXPECT_EQ(graph.WalkableCount(), 31);
  }
}

TEST_F(PhysicsCellProbeTest, WalkerRadiusDecidesWhetherCellsBesideAnObstacleAreBlocked) {
  // The rock covers cell (1, 1) exactly: the centres of the four cells beside it lie half a metre
  // from its sides, those of the four diagonal ones about 0.71 m from its corners.
  struct Case {
    float radius;
    int blocked;
  };
  for (const Case c : {Case{0.3f, 1}, Case{0.45f, 1}, Case{0.55f, 5}, Case{0.75f, 9}}) {
    settings.walkerRadius = c.radius;
    const GridGraph& graph = Graph();
    EXPECT_EQ(graph.WalkableCount(), 32 - c.blocked) << "walker radius " << c.radius;
  }
}

TEST_F(PhysicsCellProbeTest, RevealedGroundIsReachedAfterABoxRescan) {
  GridGraph& graph = Graph();
  // A walker on B is sent to C while C is still hidden: it gets as near as B allows.
  PathAgent* agent = MakeAgent({6.5f, 0.5f, 2.5f});
  agent->SetMaxSpeed(6);
  const Vector3 goal{12.5f, 0, 2.5f};
  agent->SetDestination(goal);
  agent->SearchPath();
  Seconds(3);
  EXPECT_FALSE(agent->ReachedDestination()) << "C is sea until it is revealed";
  EXPECT_LT(agent->GetTransform().Position().x, 9.0f) << "the walker stays on B";

  hiddenGround->SetActive(true);
  const NavBounds bought = NavBounds::FromCenterSize({11, 0, 2}, {4, 4, 4});
  const uint64_t revision = graph.Revision();
  nav.ScanBox(bought, PhysicsCellProbe(settings));
  EXPECT_GT(graph.Revision(), revision);
  EXPECT_TRUE(graph.IsWalkable(graph.CellOf(goal)));
  EXPECT_FALSE(graph.IsWalkable(graph.CellOf({4.5f, 0, 2.5f}))) << "cells outside the box keep their scan";
  EXPECT_EQ(graph.WalkableCount(), 31 + 16);

  ASSERT_TRUE(RunUntil([&] { return agent->ReachedDestination(); }, 5)) << "re-plans onto the new ground";
  EXPECT_NEAR(agent->GetTransform().Position().y, 0.0f, 0.05f) << "stands on C's surface";
}

// A toy island of four raised tiles strewn with two hundred rocks, trees and huts (turned, scaled,
// some on turned parents, some triggers), scanned in quarter-metre cells: the broad phase must give
// the map a walk over every volume gives, whole and after things moved and a box was scanned again.
TEST_F(PhysicsCellProbeTest, AStrewnIslandScansToTheMapOfAWalkOverEveryVolume) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> on(0, 30), turn(0, 360), size(0.2f, 2.5f);
  for (int i = 0; i < 4; ++i) {
    Box("Tile", {7.5f + 15.0f * (i % 2), -0.5f + 0.2f * i, 7.5f + 15.0f * (i / 2)}, {15, 1, 15}, kGroundLayer);
  }
  GameObject* camp = scene.CreateObject("Camp");
  camp->GetTransform().SetPosition({15, 0, 15});
  camp->GetTransform().SetEulerAngles({0, 33, 0});
  camp->GetTransform().SetLocalScale({1.5f, 1, 0.75f});
  std::vector<GameObject*> things;
  for (int i = 0; i < 200; ++i) {
    GameObject* g = scene.CreateObject("Thing", i % 4 == 0 ? camp : nullptr);
    g->SetLayer(kObstacleLayer);
    g->GetTransform().SetPosition({on(rng), 0.3f, on(rng)});
    g->GetTransform().SetEulerAngles({0, turn(rng), 0});
    Collider* c = nullptr;
    if (i % 3 == 0) {
      c = g->AddComponent<BoxCollider>(Vector3{size(rng), 1, size(rng)});
    } else if (i % 3 == 1) {
      c = g->AddComponent<SphereCollider>(size(rng) * 0.5f);
    } else {
      c = g->AddComponent<CapsuleCollider>(size(rng) * 0.3f, 2.0f);
    }
    c->SetIsTrigger(i % 11 == 0);
    things.push_back(g);
  }
  PhysicsWorld& physics = engine.System<PhysicsWorld>();
  const auto mapWith = [&](bool broad, const NavBounds* box) {
    physics.SetUseBroadPhase(broad);
    if (box) {
      nav.ScanBox(*box, PhysicsCellProbe(settings));
    } else {
      nav.Scan(PhysicsCellProbe(settings));
    }
    std::vector<float> cells;
    const GridGraph& graph = *nav.Graph();
    for (int i = 0; i < graph.CellCount(); ++i) {
      cells.push_back(graph.IsWalkable(i) ? graph.Height(graph.CellAt(i)) : -1000.0f);
    }
    return cells;
  };
  nav.SetGraph(GridGraph({-1, 5, -1}, 0.25f, 128, 128));
  const std::vector<float> whole = mapWith(true, nullptr);
  EXPECT_EQ(whole, mapWith(false, nullptr));
  const int walkable = nav.Graph()->WalkableCount();
  EXPECT_GT(walkable, 4000);
  EXPECT_LT(walkable, 128 * 128 - 3000) << "the things block a good part of the land";

  for (int round = 0; round < 5; ++round) {
    for (int i = 0; i < 10; ++i) things[rng() % things.size()]->GetTransform().SetPosition({on(rng), 0.3f, on(rng)});
    camp->GetTransform().SetEulerAngles({0, turn(rng), 0});
    const NavBounds box = NavBounds::FromCenterSize({on(rng), 0, on(rng)}, {12, 4, 9});
    const std::vector<float> fast = mapWith(true, &box);
    EXPECT_EQ(fast, mapWith(false, &box)) << "round " << round;
  }
}

}  // namespace
}  // namespace tw::test
