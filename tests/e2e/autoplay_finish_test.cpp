// The bot keeps playing through what would hold a person's attention at once: a video that covers
// the screen while a conversation waits behind it is watched and closed first.

#include <gtest/gtest.h>

#include "app/driver/autoplay.h"
#include "platform/time/frame_clock.h"
#include "services/ads_manager.h"
#include "tests/support/game_run.h"
#include "world/guide_manager.h"

namespace tidewater::app {
namespace {

TEST(AutoplayFinish, AVideoOverAConversationIsWatchedAndClosedBeforeTheConversationIsRead) {
  FreshGameWithAds fresh(1);
  Game& game = fresh.game;
  // Until a video has loaded, with a conversation on show.
  int frames = 0;
  for (; frames < 10 * 60; ++frames) {
    const AdsManager* ads = AdsManager::Instance();
    const GuideManager* guide = GuideManager::Instance();
    if (ads && ads->IsLoaded() && guide && guide->IsShowing()) break;
    if (guide && !guide->IsShowing() && frames > 60) {
      GuideManager::Instance()->ShowDialoguePanel({{0, DialogueType::RichMan}, {1, DialogueType::Player}});
    }
    game.host.Step();
  }
  ASSERT_LT(frames, 10 * 60) << "a video loaded while a conversation showed";
  bool paid = false;
  AdsManager::Instance()->ShowRewardedAd([&paid] { paid = true; });
  ASSERT_TRUE(AdsManager::Instance()->IsShowing());

  // The video pauses the game, the conversation's typing with it: only closing the video goes on.
  AutoplayBot bot;
  for (int i = 0; i < 20 * 60 && AdsManager::Instance()->IsShowing(); ++i) {
    bot.Step();
    game.host.Step();
  }
  EXPECT_FALSE(AdsManager::Instance()->IsShowing()) << "the video was closed";
  EXPECT_TRUE(paid) << "it was watched to its end";
  EXPECT_EQ(tw::Time::TimeScale(), 1);
  // And the conversation is read through afterwards.
  for (int i = 0; i < 60 * 60 && GuideManager::Instance()->IsShowing(); ++i) {
    bot.Step();
    game.host.Step();
  }
  EXPECT_FALSE(GuideManager::Instance()->IsShowing());
}

}  // namespace
}  // namespace tidewater::app
