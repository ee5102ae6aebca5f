#include "services/ads_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "foundation/notification_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/stand_in_ad_network.h"
#include "platform/log/log.h"
#include "platform/time/frame_clock.h"
#include "platform/ui/rect_transform.h"
#include "services/all_ads_manager.h"
#include "tests/services/services_fixture.h"
#include "world/gesture_controller.h"

namespace tidewater {
namespace {

class AdsManagerTest : public test::ServicesTest {
 protected:
  AdsManagerTest() {
    auto made = std::make_unique<tw::StandInAdNetwork>(tw::StandInAdMode::Ok, /*deterministic=*/true);
    network = made.get();
    engine.Service<tw::AdService>().SetNetwork(std::move(made));
    tw::GameObject* managers = scene->CreateObject("Managers");
    notifications = managers->AddComponent<NotificationManager>();
    ads = managers->AddComponent<AdsManager>();
    loadedListener = notifications->adsStatesChangeAction.AddScoped([this](bool l) { lastRaised = l; });
  }
  void Run(double seconds) { engine.Advance(seconds); }
  void LoadVideo() {
    Run(3.2);
    ASSERT_TRUE(ads->IsLoaded());
  }
  void Watch(bool toTheEnd) {
    Run(0.5);
    if (toTheEnd) Run(5);
    network->Close();
    Run(0.1);
  }

  tw::StandInAdNetwork* network = nullptr;
  NotificationManager* notifications = nullptr;
  AdsManager* ads = nullptr;
  tw::ScopedCallback loadedListener;
  std::optional<bool> lastRaised;
  int paid = 0;
};

TEST_F(AdsManagerTest, AVideoWatchedToTheEndPaysOnceAndTheGameRunsAgain) {
  LoadVideo();
  EXPECT_EQ(lastRaised, true) << "the buttons heard of the load";
  ads->ShowRewardedAd([this] { ++paid; });
  Run(0.1);
  EXPECT_EQ(tw::Time::TimeScale(), 0);
  EXPECT_STREQ(ads->ShowingName(), "rewarded");
  EXPECT_FALSE(ads->IsLoaded()) << "the video on show is no longer available";
  Watch(true);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(tw::Time::TimeScale(), 1);
  EXPECT_STREQ(ads->ShowingName(), "none");
  Run(10);
  EXPECT_EQ(paid, 1);
  EXPECT_TRUE(ads->IsLoaded()) << "the next video was requested at the close";
}

TEST_F(AdsManagerTest, AVideoClosedEarlyPaysNothingAndTheNextIsRequestedAtOnce) {
  LoadVideo();
  ads->ShowRewardedAd([this] { ++paid; });
  Watch(false);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(tw::Time::TimeScale(), 1);
  EXPECT_EQ(network->State(tw::AdFormat::Rewarded), tw::AdState::Loading);
}

TEST_F(AdsManagerTest, NothingLoadedMeansNoPauseNoCallbackAndAnInterstitialCompletesAtOnce) {
  ads->ShowRewardedAd([this] { ++paid; });
  Run(1);
  EXPECT_EQ(paid, 0);
  EXPECT_EQ(tw::Time::TimeScale(), 1);
  EXPECT_STREQ(ads->ShowingName(), "none");
  int done = 0;
  ads->ShowInterstitialAd([&] { ++done; });
  EXPECT_EQ(done, 1);
}

// Every way the network can let a show down ends with the game running, within 10 s of real time,
// and a reward paid at most once.
TEST_F(AdsManagerTest, EveryBrokenShowReturnsTheGameToTimeScaleOne) {
  const struct {
    const char* name;
    tw::StandInAdFaults faults;
    bool die;
    bool loseFocus;
    int pays;
  } cases[] = {
      {"fails to show", {.failToShow = true}, false, false, 0},
      {"never opens", {.neverOpen = true}, false, false, 0},
      {"never reports the close", {.neverClose = true}, false, false, 1},
      {"reward after the close", {.rewardAfterClose = true}, false, false, 1},
      {"close twice", {.duplicateClose = true}, false, false, 1},
      {"dies mid-show", {}, true, false, 0},
      {"focus lost mid-show", {}, false, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    network->SetFaults({});
    Run(3.2);
    network->SetFaults(c.faults);
    paid = 0;
    ads->ShowRewardedAd([this] { ++paid; });
    Run(2);
    if (c.die) network->Die();
    Run(3.5);  // the video plays to its end
    if (c.loseFocus) engine.FocusChanged().Raise(false);
    network->Close();
    for (int second = 0; second < 10 && tw::Time::TimeScale() != 1; ++second) Run(1);
    EXPECT_EQ(tw::Time::TimeScale(), 1);
    Run(3);
    EXPECT_EQ(paid, c.pays);
    if (c.die) break;  // a dead network stays dead
  }
}

// The game may stop waiting for a video the network still shows (focus lost, a close never
// reported). Until the network lets go of the screen, asking for the next one says so, pauses
// nothing and pays nothing; once it does, videos play again.
TEST_F(AdsManagerTest, AVideoTheNetworkStillShowsBlocksTheNextOneWithALogLineUntilItGoes) {
  LoadVideo();
  ads->ShowRewardedAd([this] { ++paid; });
  Run(1);
  engine.FocusChanged().Raise(false);
  engine.FocusChanged().Raise(true);
  ASSERT_STREQ(ads->ShowingName(), "none");
  Run(3.5);
  ASSERT_TRUE(network->IsShowingFullScreen());
  tw::LogCapture log;
  int second = 0;
  ads->ShowRewardedAd([&] { ++second; });
  Run(0.1);
  EXPECT_EQ(tw::Time::TimeScale(), 1);
  EXPECT_STREQ(ads->ShowingName(), "none");
  const auto& lines = log.Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("would not show") != std::string::npos; }));
  network->Close();
  Run(4);
  ads->ShowRewardedAd([&] { ++second; });
  Watch(true);
  EXPECT_EQ(second, 1);
}

TEST_F(AdsManagerTest, AnInterstitialRunsItsCompletionOnceEvenWhenClosedTwice) {
  network->SetFaults({.duplicateClose = true});
  Run(3.2);
  ASSERT_TRUE(ads->InterstitialAdIsLoad());
  int done = 0;
  ads->ShowInterstitialAd([&] { ++done; });
  Run(0.5);
  EXPECT_EQ(done, 0);
  Watch(true);
  EXPECT_EQ(done, 1);
  network->SetFaults({.failToShow = true});
  Run(3.2);
  ads->ShowInterstitialAd([&] { ++done; });
  Run(0.2);
  EXPECT_EQ(done, 2) << "a failed show still completes, so the harvest by video still harvests";
}

// After a video only one reload runs, and the flag says "not loaded" while it does.
TEST_F(AdsManagerTest, OneReloadAfterAVideoAndNoLoadedFlagWhileItRuns) {
  LoadVideo();
  ads->ShowRewardedAd([this] { ++paid; });
  Watch(true);
  EXPECT_FALSE(ads->IsLoaded());
  EXPECT_EQ(lastRaised, false);
  Run(3.2);
  EXPECT_TRUE(ads->IsLoaded());
  Run(10);
  EXPECT_EQ(network->State(tw::AdFormat::Rewarded), tw::AdState::Ready) << "no second load replaced it";
}

// A failed load is retried with a growing delay, also after the network was unreachable.
TEST_F(AdsManagerTest, AFailedLoadIsRetriedLater) {
  network->SetMode(tw::StandInAdMode::Fail);
  Run(3.2);
  EXPECT_FALSE(ads->IsLoaded());
  network->SetMode(tw::StandInAdMode::Ok);
  Run(5 + 3.2);
  EXPECT_TRUE(ads->IsLoaded());
}

// A load that failed while offline is tried again once the network is back, not never.
TEST_F(AdsManagerTest, ALoadThatFailedOfflineIsTriedAgainWhenTheNetworkIsBack) {
  network->SetMode(tw::StandInAdMode::Fail);
  network->SetOnline(false);
  Run(3.2 + 5 + 1);
  EXPECT_FALSE(ads->IsLoaded());
  network->SetMode(tw::StandInAdMode::Ok);
  network->SetOnline(true);
  Run(AdsManager::kOfflineRetry + 3.5);
  EXPECT_TRUE(ads->IsLoaded());
}

// Events keep their order: a stale "failed" of a replaced load never overrides the current "loaded".
TEST_F(AdsManagerTest, EventsOfAReplacedAdAreIgnored) {
  LoadVideo();
  ads->HandleEvent({tw::AdFormat::Rewarded, tw::AdEventKind::FailedToLoad, 1});
  EXPECT_TRUE(ads->IsLoaded());
}

TEST_F(AdsManagerTest, QueuedActionsRunOnTheMainThreadInOrder) {
  std::vector<int> ran;
  std::thread other([&] {
    for (int i = 0; i < 3; ++i) ads->QueueOnMainThread([&ran, i](void*) { ran.push_back(i); }, nullptr);
  });
  other.join();
  ads->QueueOnMainThread([&ran](void*) { ran.push_back(9); }, nullptr, 1.0f);
  Run(0.1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
  Run(1);
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 9}));
}

// A scene that goes mid-show leaves the game running; the next scene's manager takes up the
// network where it stands (one network, one banner per process).
TEST_F(AdsManagerTest, ASceneChangeMidShowLeavesTheGameRunningAndTheNextSceneGoesOn) {
  LoadVideo();
  ads->ShowRewardedAd([this] { ++paid; });
  Run(1);
  tw::Scene& next = engine.Scenes().CreateRunningScene("Game");
  EXPECT_EQ(tw::Time::TimeScale(), 1);
  tw::GameObject* managers = next.CreateObject("Managers");
  managers->AddComponent<NotificationManager>();
  AdsManager* second = managers->AddComponent<AdsManager>();
  network->Close();
  Run(4);
  EXPECT_EQ(paid, 0);
  EXPECT_TRUE(second->IsLoaded());
}

// The automatic interstitial counts only time with the joystick held.
TEST_F(AdsManagerTest, TheAutomaticInterstitialComesAfterSixtySecondsOfHeldJoystickOnly) {
  tw::GameObject* base = scene->CreateObject("Base");
  base->AddComponent<tw::RectTransform>();
  auto* joystick = base->CreateChild("Knob")->AddComponent<GestureController>();
  auto* all = scene->CreateObject("All")->AddComponent<AllAdsManager>();
  Run(120);
  EXPECT_STREQ(ads->ShowingName(), "none") << "released all the time";
  joystick->downType = DownType::Move;
  Run(59);
  EXPECT_STREQ(ads->ShowingName(), "none");
  EXPECT_NEAR(all->SecondsToInterstitial(), 1, 0.1);
  Run(1.2);
  EXPECT_STREQ(ads->ShowingName(), "interstitial");
  Watch(true);
  EXPECT_EQ(tw::Time::TimeScale(), 1);
}

// The ad takes the screen from under the finger; the joystick must not keep walking the avatar.
TEST_F(AdsManagerTest, AShowLetsGoOfAHeldJoystick) {
  tw::GameObject* base = scene->CreateObject("Base");
  base->AddComponent<tw::RectTransform>();
  auto* joystick = base->CreateChild("Knob")->AddComponent<GestureController>();
  Run(3.2);
  joystick->downType = DownType::Move;
  int done = 0;
  ads->ShowInterstitialAd([&] { ++done; });
  EXPECT_EQ(joystick->downType, DownType::Up);
  EXPECT_EQ(joystick->Horizontal(), 0);
  Watch(true);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(joystick->downType, DownType::Up) << "after the close the avatar waits for a touch";
  EXPECT_EQ(joystick->Horizontal(), 0);
  EXPECT_EQ(joystick->Vertical(), 0);
}

// The video panel's harvest runs once per opening: asked again while its interstitial shows (the
// network would complete a second show at once) or with the panel closed it does nothing, and a
// video that fails to show still ends it.
TEST_F(AdsManagerTest, TheVideoPanelsHarvestRunsOnceForItsInterstitialWhateverItsEnd) {
  auto* all = scene->CreateObject("All")->AddComponent<AllAdsManager>();
  Run(3.2);
  all->SetIsShowPlayVideoPanel(true);
  all->LookVideoAds();
  EXPECT_STREQ(ads->ShowingName(), "interstitial");
  EXPECT_TRUE(all->IsVideoHarvestPending());
  all->LookVideoAds();
  EXPECT_TRUE(all->IsVideoHarvestPending()) << "the second ask waits with the first";
  Watch(true);
  EXPECT_FALSE(all->IsVideoHarvestPending());
  EXPECT_EQ(tw::Time::TimeScale(), 1);

  Run(3.2);
  network->SetFaults({.failToShow = true});
  all->LookVideoAds();
  Run(0.2);
  EXPECT_FALSE(all->IsVideoHarvestPending()) << "a video that fails to show ends the harvest too";
  EXPECT_STREQ(ads->ShowingName(), "none");
  EXPECT_EQ(tw::Time::TimeScale(), 1);

  network->SetFaults({});
  Run(3.2);
  all->SetIsShowPlayVideoPanel(false);
  all->LookVideoAds();
  EXPECT_STREQ(ads->ShowingName(), "none") << "no panel, no harvest";
  EXPECT_FALSE(all->IsVideoHarvestPending());
}

// The network's thread queues while the main thread drains frame after frame: nothing is lost,
// nothing runs twice, and the order holds (built with -DTIDEWATER_SANITIZE=thread this also shows
// the per-frame look at the queue takes its lock).
TEST_F(AdsManagerTest, ActionsQueuedFromAnotherThreadWhileFramesRunAllRunOnceInOrder) {
  constexpr int kActions = 5000;
  std::vector<int> ran;
  std::atomic<bool> done{false};
  std::thread other([&] {
    for (int i = 0; i < kActions; ++i) {
      ads->QueueOnMainThread([&ran, i](void*) { ran.push_back(i); }, nullptr);
      if (i % 64 == 0) std::this_thread::yield();
    }
    done = true;
  });
  while (!done) Run(1.0 / 60);
  other.join();
  Run(0.1);
  ASSERT_EQ(ran.size(), static_cast<std::size_t>(kActions));
  for (int i = 0; i < kActions; ++i) ASSERT_EQ(ran[static_cast<std::size_t>(i)], i);
}

// Counts what the game asks of the network it wraps.
class CountingNetwork final : public tw::AdNetwork {
 public:
  explicit CountingNetwork(std::unique_ptr<tw::AdNetwork> inner) : inner_(std::move(inner)) {}
  void SetListener(tw::AdListener* listener) override { inner_->SetListener(listener); }
  void Initialize() override {
    ++initialised;
    inner_->Initialize();
  }
  uint64_t Load(tw::AdFormat format) override {
    if (format == tw::AdFormat::Banner) ++banners;
    return inner_->Load(format);
  }
  tw::AdState State(tw::AdFormat format) const override { return inner_->State(format); }
  uint64_t Show(tw::AdFormat format) override { return inner_->Show(format); }
  void SetBannerVisible(bool visible) override { inner_->SetBannerVisible(visible); }
  bool IsShowingFullScreen() const override { return inner_->IsShowingFullScreen(); }
  void Tick(double realSeconds) override { inner_->Tick(realSeconds); }
  int initialised = 0, banners = 0;

 private:
  std::unique_ptr<tw::AdNetwork> inner_;
};

// Scenes come and go ("FirstGame", "GuideLoading", "Game"), each with its own managers: the
// network starts once and makes one banner, and events of the gone scene's load reach the next.
TEST_F(AdsManagerTest, ScenesThatComeAndGoStartTheNetworkOnceWithOneBanner) {
  auto counting = std::make_unique<CountingNetwork>(
      std::make_unique<tw::StandInAdNetwork>(tw::StandInAdMode::Ok, /*deterministic=*/true));
  CountingNetwork* counted = counting.get();
  engine.Service<tw::AdService>().SetNetwork(std::move(counting));
  tw::GameObject* first = engine.Scenes().CreateRunningScene("FirstGame").CreateObject("Managers");
  first->AddComponent<NotificationManager>();
  first->AddComponent<AdsManager>();
  Run(1);
  engine.Scenes().CreateRunningScene("GuideLoading");
  Run(1);
  tw::GameObject* game = engine.Scenes().CreateRunningScene("Game").CreateObject("Managers");
  game->AddComponent<NotificationManager>();
  AdsManager* last = game->AddComponent<AdsManager>();
  Run(3);
  EXPECT_EQ(counted->initialised, 1);
  EXPECT_EQ(counted->banners, 1);
  EXPECT_TRUE(last->IsLoaded()) << "the load begun in the first scene, or a fresh one, arrived";
}

}  // namespace
}  // namespace tidewater
