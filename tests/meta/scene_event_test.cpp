#include <gtest/gtest.h>

#include <cmath>

#include "meta/event_manager.h"
#include "meta/lost_property.h"
#include "platform/core/game_object.h"
#include "tests/support/ground_island.h"

namespace tidewater {
namespace {

using testing::GroundIslandTest;
using testing::GroundPlan;

class SceneEventTest : public GroundIslandTest {
 protected:
  void Start(const std::vector<GroundPlan>& plans) {
    Load(plans);
    tw::Scene* scene = engine.Scenes().ActiveScene();
    events = scene->CreateObject("Events")->AddComponent<EventManager>();
    events->grounds = G(plans.front().id)->GetGameObject().Parent();
    BuildSceneEvents(*scene, *events, {50, 0, 50});
    engine.Frame();
  }
  static float Flat(tw::Vector3 a, tw::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

  EventManager* events = nullptr;
};

// One item at a time, on open land without a building; a lost tourist places none.
TEST_F(SceneEventTest, ALostItemLiesOnAnOpenGroundWithoutABuildingAndOnlyOneAtATime) {
  Start({{.id = 1, .type = GroundType::Show, .shop = true},
         {.id = 2, .type = GroundType::Show},
         {.id = 3, .type = GroundType::NeedGold, .cost = 10}});
  EXPECT_EQ(events->CreateLostProperty(SceneEventType::GetLost), nullptr);
  tw::GameObject* item = events->CreateLostProperty(SceneEventType::LostPhone);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Name(), EventManager::kLostPropertyName);
  EXPECT_EQ(item->GetComponent<LostProperty>()->type, SceneEventType::LostPhone);
  EXPECT_LT(Flat(item->GetTransform().Position(), G(2)->GetTransform().Position()), 0.01f)
      << "not the built ground 1, not the unbought ground 3";
  EXPECT_EQ(events->CreateLostProperty(SceneEventType::LostWallet), nullptr) << "one lies on the land already";
  events->PickUpLostProperty(item);
  EXPECT_EQ(events->PlacedLostProperty(), nullptr);
  EXPECT_NE(events->CreateLostProperty(SceneEventType::LostWallet), nullptr) << "the next event's item";
}

// An island whose every open ground carries a building still gets its item, at once: the search
// has an end.
TEST_F(SceneEventTest, WithEveryOpenGroundBuiltTheItemStillFindsOpenLand) {
  Start({{.id = 1, .type = GroundType::Show, .shop = true},
         {.id = 2, .type = GroundType::Show, .warehouse = true},
         {.id = 3, .type = GroundType::NeedGold, .cost = 10}});
  ASSERT_TRUE(events->OpenFreeGrounds().empty());
  tw::GameObject* item = events->CreateLostProperty(SceneEventType::LostBriefcase);
  ASSERT_NE(item, nullptr);
  const tw::Vector3 at = item->GetTransform().Position();
  EXPECT_TRUE(Flat(at, G(1)->GetTransform().Position()) < 0.01f || Flat(at, G(2)->GetTransform().Position()) < 0.01f);
}

TEST_F(SceneEventTest, AnItemIsPlacedAwayFromItsOwnerWhenTheLandAllows) {
  Start({{.id = 1, .type = GroundType::Show}, {.id = 2, .type = GroundType::Show}});
  const tw::Vector3 owner = G(1)->GetTransform().Position();
  for (int i = 0; i < 10; ++i) {
    tw::GameObject* item = events->CreateLostProperty(SceneEventType::LostHandbag, owner);
    ASSERT_NE(item, nullptr);
    EXPECT_LT(Flat(item->GetTransform().Position(), G(2)->GetTransform().Position()), 0.01f);
    events->PickUpLostProperty(item);
  }
}

// A scene event may start at once in a fresh scene; the claim at the roll keeps a second tourist
// arriving during the first one's turn from starting another; the next may start only 120 s after
// the last one ended, and not while a lead runs.
TEST_F(SceneEventTest, OneSceneEventAtATimeClaimedAtTheRollAndTheNextOnly120SecondsAfterTheEnd) {
  Start({{.id = 1, .type = GroundType::Show}});
  EXPECT_TRUE(events->IsCanCreateSceneEvent());
  EXPECT_TRUE(events->ReserveSceneEvent());
  EXPECT_FALSE(events->IsCanCreateSceneEvent()) << "claimed during the turn";
  EXPECT_FALSE(events->ReserveSceneEvent()) << "a second tourist 0.1 s later";
  engine.Advance(0.2);
  events->SetIsHaveSceneEvent(true);
  engine.Advance(130);
  EXPECT_FALSE(events->IsCanCreateSceneEvent()) << "running, however long (a lead with the reminder out)";
  events->SetIsHaveSceneEvent(false);
  engine.Advance(119.5);
  EXPECT_FALSE(events->IsCanCreateSceneEvent());
  engine.Advance(1);
  EXPECT_TRUE(events->IsCanCreateSceneEvent());
}

}  // namespace
}  // namespace tidewater
