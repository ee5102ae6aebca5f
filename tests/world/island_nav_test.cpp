/*
 * Checks which grid cells the island scan marks walkable, reading the result from the nav system's
 * graph 0. The first test builds one block on a small square of land by hand, then takes the block
 * away and rescans its area. The second loads the full game world and compares maps made with the
 * broad phase on and off, first for a full scan and then for small rescans around blocks it has
 * moved.
 */
#include "world/island_nav.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/save_file.h"
#include "tests/support/test_assets.h"
#include "world/game_world.h"

namespace tidewater {
namespace {

// Land is the square x, z in [0, 10); a closed ground's blocking box stands on its east half.
TEST(IslandNav, LandIsWalkableWhereNothingSolidStandsAndOpensWhenTheBlockGoes) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
  tw::GameObject* block = scene.CreateObject("Ground_2");
  // Centred on x 7.5 with width 5, the box spans x 5 to 10, so the probe at x 8 falls under it and
  // the one at x 2 does not.
  block->GetTransform().SetPosition({7.5f, 2, 5});
  auto* coll = block->AddComponent<tw::BoxCollider>(tw::Vector3{5, 4, 10});
  tw::GameObject* holder = scene.CreateObject("Nav");
  // The holder stays inactive until the bounds, surface and land test are set, so the component
  // first becomes active fully configured.
  holder->SetActive(false);
  auto* nav = holder->AddComponent<IslandNav>();
  // The grid reaches 2 units past the land on each side, which puts the sea probe at x -1 inside
  // it.
  nav->min = {-2, -2};
  nav->max = {12, 12};
  nav->surface = 2.15f;
  // The 2D point's y carries world z.
  nav->isLand = [](tw::Vector2 p) { return p.x >= 0 && p.x < 10 && p.y >= 0 && p.y < 10; };
  holder->SetActive(true);
  engine.Frame();

  const tw::GridGraph* graph = tw::NavSystem::Find()->Graph(0);
  ASSERT_NE(graph, nullptr);
  const auto walkable = [&](float x, float z) { return graph->IsWalkable(graph->CellOf({x, 0, z})); };
  EXPECT_TRUE(walkable(2, 5));
  EXPECT_FALSE(walkable(8, 5)) << "under the blocking box";
  EXPECT_FALSE(walkable(-1, 5)) << "the sea";
  EXPECT_FLOAT_EQ(graph->Height(graph->CellOf({2, 0, 5})), 2.15f);

  coll->SetEnabled(false);  // the ground is bought
  nav->Rescan(tw::NavBounds::FromCenterSize({7.5f, 2, 5}, {5, 4, 10}));
  EXPECT_TRUE(walkable(8, 5));
}

// Every cell's walkable flag and height, bit for bit.
std::vector<float> MapOf(const tw::GridGraph& graph) {
  std::vector<float> cells;
  for (int i = 0; i < graph.CellCount(); ++i) {
    // One float holds both facts: a walkable cell at 2.15 gives 2.15, a blocked one gives -1000
    // whatever its height.
    cells.push_back(graph.IsWalkable(i) ? graph.Height(graph.CellAt(i)) : -1000.0f);
  }
  return cells;
}

// The shipped island, scanned through the physics world's broad phase, must give the very map the
// walk over every volume gives, at start and after blocking volumes go and their boxes are
// scanned again.
TEST(IslandNav, TheRealIslandsMapIsTheOneAScanOverEveryVolumeGives) {
  tw::PrefsStore prefs;
  tw::SaveFile save;
  tw::PrefsStore* previousPrefs = tw::PrefsStore::Bind(&prefs);
  tw::SaveFile* previousSave = tw::SaveFile::Bind(&save);
  {
    // The inner block destroys the world and engine while both stores are still bound and alive.
    tw::Engine engine;
    GameWorld world(engine, tw::test::SourceAssets());
    ASSERT_TRUE(world.Error().empty()) << world.Error();
    engine.Scenes().LoadScene("Game");
    for (int i = 0; i < 12; ++i) engine.Frame(1.0f / 60);
    IslandNav* nav = IslandNav::Instance();
    ASSERT_NE(nav, nullptr);
    tw::PhysicsWorld& physics = engine.System<tw::PhysicsWorld>();
    // With the broad phase off or few colliders, the two scans compared below could agree without
    // proving anything.
    ASSERT_TRUE(physics.UsesBroadPhase());
    ASSERT_GT(physics.ColliderCount(), 100u);

    // A null box means a full scan, otherwise only that box is redone. The result is a copy, so
    // later scans leave it unchanged, but the broad phase setting stays as last set.
    const auto mapWith = [&](bool broad, const tw::NavBounds* box) {
      physics.SetUseBroadPhase(broad);
      if (box) {
        nav->Rescan(*box);
      } else {
        nav->Scan();
      }
      return MapOf(*tw::NavSystem::Find()->Graph(0));
    };
    const std::vector<float> fast = mapWith(true, nullptr);
    EXPECT_EQ(fast, mapWith(false, nullptr));
    const tw::GridGraph& graph = *tw::NavSystem::Find()->Graph(0);
    EXPECT_GT(graph.WalkableCount(), 100);
    EXPECT_LT(graph.WalkableCount(), graph.CellCount() / 2) << "sea, coast and closed grounds are not walkable";

    // Blocking volumes carried onto open land: each one's new box is scanned again.
    std::vector<tw::Collider*> solids;
    for (tw::Collider* c :
         tw::Physics::OverlapSphere({0, 2.5f, 0}, 60.0f, tw::LayerMask::All(), tw::QueryTriggers::Ignore)) {
      // Searching backwards from position 0 can only match at the start, so this is a prefix test.
      if (c->GetGameObject().Name().rfind("Ground_", 0) == 0) solids.push_back(c);
    }
    ASSERT_GE(solids.size(), 4u) << "closed grounds have blocking volumes";
    int cell = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      while (!graph.IsWalkable(cell)) ++cell;
      const tw::Vector3 to = graph.CellCentre(graph.CellAt(cell));
      // Jumping ahead spreads the blocks out: with 500 walkable cells the next search starts 100
      // indices further on.
      cell += graph.WalkableCount() / 5;
      tw::Transform& t = solids[i]->GetTransform();
      t.SetPosition({to.x, t.Position().y, to.z});
      // The bounds are read after the move, so the box surrounds the block's new place with a
      // margin of 1.
      const tw::Aabb bounds = solids[i]->Bounds().Expanded(1);
      const tw::NavBounds box{bounds.min, bounds.max};
      const std::vector<float> moved = mapWith(true, &box);
      EXPECT_EQ(moved, mapWith(false, &box)) << solids[i]->GetGameObject().Name();
    }
    // Equal maps alone would also pass if the moves had changed nothing.
    EXPECT_NE(MapOf(graph), fast) << "the moved blocks close cells";
  }
  tw::SaveFile::Bind(previousSave);
  tw::PrefsStore::Bind(previousPrefs);
}

}  // namespace
}  // namespace tidewater
