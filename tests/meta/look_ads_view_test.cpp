/*
 * Checks that a video button can be clicked, and its loading mark is hidden, exactly while a
 * rewarded video is loaded, and that asking for a video with none loaded pays nothing.
 */
#include "meta/look_ads_view.h"

#include <gtest/gtest.h>

#include "foundation/notification_manager.h"
#include "platform/ui/button.h"
#include "services/ads_manager.h"
#include "tests/platform/ui/ui_fixture.h"

namespace tidewater {
namespace {

class LookAdsViewTest : public tw::test::UiTest {
 protected:
  LookAdsViewTest() {
    tw::GameObject* managers = scene.CreateObject("Managers");
    notifications = managers->AddComponent<NotificationManager>();
    managers->AddComponent<AdsManager>();
    tw::GameObject* canvas = MakeCanvas();
    button = MakeImage(canvas, "Video", {200, 80})->GetGameObject().AddComponent<tw::Button>();
    loading = MakeElement(&button->GetGameObject(), LookAdsView::kLoading, {40, 40});
    button->GetGameObject().AddComponent<LookAdsView>();
    // One frame runs before each test, so the state at the start can be read before a notification
    // is raised.
    Frame();
  }

  NotificationManager* notifications = nullptr;
  tw::Button* button = nullptr;
  tw::GameObject* loading = nullptr;
};

// The button follows every change of the loaded state, not only the one at its start, when
// nothing can have loaded yet.
TEST_F(LookAdsViewTest, TheButtonFollowsTheLoadedStateAsItChanges) {
  EXPECT_FALSE(button->Interactable()) << "nothing is loaded at the start";
  EXPECT_TRUE(loading->ActiveSelf());
  for (bool loaded : {true, false, true}) {
    // Starting with true makes each raise a real change; false first would match the state already
    // there.
    notifications->adsStatesChangeAction.Raise(loaded);
    EXPECT_EQ(button->Interactable(), loaded);
    EXPECT_EQ(loading->ActiveSelf(), !loaded);
  }
}

TEST_F(LookAdsViewTest, ARewardedVideoAskedForWithNothingLoadedRunsNoCallback) {
  bool paid = false;
  AdsManager::Instance()->ShowRewardedAd([&] { paid = true; });
  // Gives a callback put off to the next frame its chance to run.
  Frame();
  EXPECT_FALSE(paid);
}

}  // namespace
}  // namespace tidewater
