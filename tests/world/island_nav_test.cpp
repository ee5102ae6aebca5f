#include "world/island_nav.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/nav/nav_system.h"
#include "platform/physics/box_collider.h"

namespace tidewater {
namespace {

// Land is the square x, z in [0, 10); a closed ground's blocking box stands on its east half.
TEST(IslandNav, LandIsWalkableWhereNothingSolidStandsAndOpensWhenTheBlockGoes) {
  tw::Engine engine;
  tw::Scene& scene = engine.Scenes().CreateRunningScene("Game");
  tw::GameObject* block = scene.CreateObject("Ground_2");
  block->GetTransform().SetPosition({7.5f, 2, 5});
  auto* coll = block->AddComponent<tw::BoxCollider>(tw::Vector3{5, 4, 10});
  tw::GameObject* holder = scene.CreateObject("Nav");
  holder->SetActive(false);
  auto* nav = holder->AddComponent<IslandNav>();
  nav->min = {-2, -2};
  nav->max = {12, 12};
  nav->surface = 2.15f;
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

}  // namespace
}  // namespace tidewater
