// The bot answers the timed events as a person would: it takes some by watching the stand-in's
// video to its end and declines others, ripens a pond through the video panel now and then, and
// the game never stays paused nor the avatar held by the panel.

#include <gtest/gtest.h>

#include "app/driver/autoplay.h"
#include "economy/bag_manager.h"
#include "platform/time/frame_clock.h"
#include "services/all_ads_manager.h"
#include "tests/support/game_run.h"
#include "world/player.h"

namespace tidewater::app {
namespace {

TEST(AutoplayEvents, TheBotTakesSomeOffersByVideoAndDeclinesOthers) {
  FreshGameWithAds fresh(1);
  Game& game = fresh.game;
  AutoplayBot bot;
  for (int i = 0; i < 420 * 60; ++i) {
    bot.Step();
    game.host.Step();
  }
  EXPECT_GE(bot.Tally().eventsTaken, 1);
  EXPECT_GE(bot.Tally().eventsDeclined, 1);
  EXPECT_GE(bot.Tally().harvests, 1) << "the events do not keep it from playing";
  EXPECT_GE(bot.Tally().videoHarvests, 1);
  EXPECT_FALSE(AllAdsManager::Instance()->IsShowPlayVideoPanel());
  EXPECT_EQ(Player::Instance()->LockHolders().count("videoPanel"), 0u);
  EXPECT_EQ(tw::Time::TimeScale(), 1);
}

}  // namespace
}  // namespace tidewater::app
