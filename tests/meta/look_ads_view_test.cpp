#include "meta/look_ads_view.h"

#include <gtest/gtest.h>

#include "foundation/notification_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/stand_in_ad_network.h"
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
    notifications->adsStatesChangeAction.Raise(loaded);
    EXPECT_EQ(button->Interactable(), loaded);
    EXPECT_EQ(loading->ActiveSelf(), !loaded);
  }
}

TEST_F(LookAdsViewTest, ARewardedVideoAskedForWithNothingLoadedRunsNoCallback) {
  bool paid = false;
  AdsManager::Instance()->ShowRewardedAd([&] { paid = true; });
  Frame();
  EXPECT_FALSE(paid);
}

// A button that starts, or is shown again, after the video loaded reads the state it missed.
class LookAdsViewLateTest : public tw::test::UiTest {
 protected:
  LookAdsViewLateTest() {
    engine.Service<tw::AdService>().SetNetwork(
        std::make_unique<tw::StandInAdNetwork>(tw::StandInAdMode::Ok, /*deterministic=*/true));
    tw::GameObject* managers = scene.CreateObject("Managers");
    managers->AddComponent<NotificationManager>();
    managers->AddComponent<AdsManager>();
    canvas = MakeCanvas();
  }
  tw::Button* MakeButton() {
    auto* b = MakeImage(canvas, "Video", {200, 80})->GetGameObject().AddComponent<tw::Button>();
    MakeElement(&b->GetGameObject(), LookAdsView::kLoading, {40, 40});
    b->GetGameObject().AddComponent<LookAdsView>();
    return b;
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) Frame();
  }
  tw::GameObject* canvas = nullptr;
};

TEST_F(LookAdsViewLateTest, AButtonMadeOrShownAfterTheLoadReadsTheLoadedState) {
  tw::Button* early = MakeButton();
  Run(0.5);
  EXPECT_FALSE(early->Interactable());
  early->GetGameObject().SetActive(false);
  Run(3);
  ASSERT_TRUE(AdsManager::Instance()->IsLoaded());
  tw::Button* late = MakeButton();
  Run(0.1);
  EXPECT_TRUE(late->Interactable()) << "made after the load";
  early->GetGameObject().SetActive(true);
  Run(0.1);
  EXPECT_TRUE(early->Interactable()) << "shown again after the load it could not hear";
}

}  // namespace
}  // namespace tidewater
