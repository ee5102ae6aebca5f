// The conversations the land opens: the milestone of the unlock counter and a building that grows
// in on a bought ground, asked for together and shown in turn.

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "tests/support/ground_island.h"
#include "world/guide_manager.h"

namespace tidewater {
namespace {

using testing::GroundIslandTest;

class GuideMilestoneTest : public GroundIslandTest {
 protected:
  GuideManager* AddGuide() {
    return engine.Scenes().ActiveScene()->CreateObject("Guide")->AddComponent<GuideManager>();
  }
};

TEST_F(GuideMilestoneTest, TheFiftiethGroundOpensTheHalfwayConversationOnceAndABuildingWaitsItsTurn) {
  Load({{.id = 1, .type = GroundType::Show, .next = {2, 3}},
        {.id = 2, .type = GroundType::NeedGold, .cost = 10},
        {.id = 3, .type = GroundType::NeedGold, .cost = 10}});
  data->SaveUnlockProgress(49);
  GuideManager* guide = AddGuide();
  // Every ground of the fixture carries a house; ground 2 gets a booth too.
  tw::GameObject* resources = Part(2, Ground::kResources);
  ASSERT_NE(resources, nullptr);
  engine.Scenes().ActiveScene()->CreateObject("Booth", resources)->SetActive(false);

  Buy(G(2));
  EXPECT_EQ(data->LoadUnlockProgress(), 50);
  EXPECT_EQ(guide->ConversationId(), "halfwayThroughDialogue");
  EXPECT_EQ(guide->QueuedCount(), 2) << "the house's and the booth's conversations wait behind it";
  guide->FinishAll();
  EXPECT_FALSE(player->IsGame());

  Buy(G(3));
  EXPECT_EQ(data->LoadUnlockProgress(), 51);
  EXPECT_EQ(guide->ConversationId(), "unlockHouseDialogue") << "its house speaks";
  EXPECT_EQ(guide->QueuedCount(), 0) << "51 is no milestone";
}

}  // namespace
}  // namespace tidewater
