// The bot plays on where a person would: it never waits for ever on a counter where no sale
// starts, and a bag row at the largest count does not overflow its sums.

#include "app/driver/autoplay.h"

#include <gtest/gtest.h>

#include <climits>

#include "app/asset_location.h"
#include "app/driver/game_probe.h"
#include "commerce/booth_controller.h"
#include "economy/bag_manager.h"
#include "foundation/types/resource_type.h"
#include "platform/log/log.h"
#include "tests/support/game_run.h"
#include "tests/support/temp_dir.h"
#include "world/data_manager.h"
#include "world/ground.h"

namespace tidewater::app {
namespace {

class AutoplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(assets.error.empty()) << assets.error;
    game = std::make_unique<Game>(dir.Path(), tw::AssetSource(assets.root), 1);
  }
  void Play(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      bot.Step();
      game->host.Step();
    }
  }
  /// Plays until `done` holds, at most `seconds`; false if it never did.
  template <class Fn>
  bool PlayUntil(double seconds, Fn done) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      if (done()) return true;
      bot.Step();
      game->host.Step();
    }
    return done();
  }
  static int CheapestCost() {
    int cheapest = 0;
    const tw::GameObject* content = DataManager::Instance()->groundContent;
    for (int i = 0; i < content->ChildCount(); ++i) {
      const auto* g = content->Child(i)->GetComponent<Ground>();
      if (!g || g->Type() != GroundType::NeedGold || g->RequiredCost() <= 0) continue;
      if (cheapest == 0 || g->RequiredCost() < cheapest) cheapest = g->RequiredCost();
    }
    return cheapest;
  }

  const AssetLocation assets = LocateAssets(ProcessAssetSearch({}));
  tw::test::TempDir dir;
  std::unique_ptr<Game> game;
  AutoplayBot bot;
};

// Right after a sale the avatar still stands on the counter. Fish that land in the bag during a
// sale stay there; when they make up the gold missing for the cheapest ground they send the bot
// back to the counter it stands on, where no sale starts until it walks in again.
TEST_F(AutoplayTest, ASaleThatDoesNotStartOnTheCounterItStandsOnIsTriedAgainFromOffIt) {
  ASSERT_TRUE(PlayUntil(120, [&] { return bot.Tally().sales >= 1; })) << bot.ProgressLine(2);
  game->host.Advance(3);  // the avatar stands still on the counter while the coins land
  BagManager* bag = BagManager::Instance();
  const int cost = CheapestCost();
  ASSERT_GT(cost, 10);
  bag->AddGoldCoinNum(cost - 4 - bag->GoldCoinNum(), true);
  bag->AddBagItemNum(ResourceType::Clownfish, true, 3);  // 9 gold: enough
  const int sales = bot.Tally().sales;
  const int bought = bot.Tally().groundsBought;
  EXPECT_TRUE(PlayUntil(20, [&] { return bot.Tally().sales > sales; })) << bot.ProgressLine(0);
  // And it goes on to pay for the ground the sale made affordable.
  EXPECT_TRUE(PlayUntil(30, [&] { return bot.Tally().groundsBought > bought; })) << bot.ProgressLine(0);
}

// The sums overflowed silently in a plain build; the sanitized build stops on them.
TEST_F(AutoplayTest, ABagRowAtTheLargestCountIsSoldRatherThanOverflowingTheSums) {
  tw::LogCapture log;
  ASSERT_TRUE(PlayUntil(60, [&] {
    const BagManager* bag = BagManager::Instance();
    return bag && bag->GetResourceNum(ResourceType::Clownfish) > 0;
  }));
  BagManager* bag = BagManager::Instance();
  bag->AddBagItemNum(ResourceType::Clownfish, true, INT_MAX - bag->GetResourceNum(ResourceType::Clownfish));
  ASSERT_EQ(bag->GetResourceNum(ResourceType::Clownfish), INT_MAX);
  // A heavy bag worth more than any ground goes to the counter.
  EXPECT_TRUE(PlayUntil(60, [&] { return bag->IsSell(); })) << bot.ProgressLine(0);
}

// The land ends just in front of the booth: a step straight back from stocking it leaves the
// avatar inside its trigger, where waiting gold is never paid out, and the bot stood there for ever.
TEST_F(AutoplayTest, GoldWaitingAtTheBoothIsCollectedWhereTheLandEndsInFrontOfIt) {
  const auto open = [] {
    const BoothController* booth = FindBooth();
    return booth && booth->GetGameObject().ActiveInHierarchy();
  };
  ASSERT_TRUE(PlayUntil(110 * 60, open)) << "the booth opened: " << bot.ProgressLine(110);
  BoothController* booth = FindBooth();
  BagManager* bag = BagManager::Instance();
  bag->AddBagItemNum(ResourceType::ClownfishCab, true, 60);
  ASSERT_TRUE(PlayUntil(120, [&] {
    return booth->IsPutting() && bag->GetResourceNum(ResourceType::ClownfishCab) == 0;
  })) << "stocked: " << bot.ProgressLine(0);
  // Tourists buy while the islander still stands at the counter.
  booth->Consume();
  booth->Consume();
  ASSERT_GT(booth->GoldNum(), BoothController::kPayoutAbove);
  EXPECT_TRUE(PlayUntil(3 * 60, [&] { return booth->GoldNum() <= BoothController::kPayoutAbove; }))
      << "the bot came back for the gold: " << bot.ProgressLine(0);
}

}  // namespace
}  // namespace tidewater::app
