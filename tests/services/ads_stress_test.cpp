// Thousands of videos against a network whose thread delivers its events in every order a real
// one may: reward before or after the close, the close twice, no open, a failed show, failed
// loads. Built with -DTIDEWATER_SANITIZE=thread it also proves the hand-over free of data races.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "foundation/notification_manager.h"
#include "platform/ads/ad_service.h"
#include "platform/time/frame_clock.h"
#include "services/ads_manager.h"
#include "tests/services/services_fixture.h"

namespace tidewater {
namespace {

// Raises each request's events on its own thread, a random script per show.
class ChaosNetwork final : public tw::AdNetwork {
 public:
  explicit ChaosNetwork(uint32_t seed) : rng_(seed) {
    worker_ = std::thread([this] { Run(); });
  }
  ~ChaosNetwork() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  void SetListener(tw::AdListener* listener) override {
    std::lock_guard lock(listenerMutex_);
    listener_ = listener;
  }
  void Initialize() override {}
  uint64_t Load(tw::AdFormat format) override {
    std::lock_guard lock(mutex_);
    const uint64_t generation = next_++;
    state_[static_cast<int>(format)] = {generation, tw::AdState::Loading};
    const bool fails = std::uniform_int_distribution<int>(0, 9)(rng_) == 0;
    jobs_.push_back({{format, fails ? tw::AdEventKind::FailedToLoad : tw::AdEventKind::Loaded, generation}});
    wake_.notify_all();
    return generation;
  }
  tw::AdState State(tw::AdFormat format) const override {
    std::lock_guard lock(mutex_);
    return state_[static_cast<int>(format)].second;
  }
  uint64_t Show(tw::AdFormat format) override {
    std::lock_guard lock(mutex_);
    auto& [generation, state] = state_[static_cast<int>(format)];
    if (state != tw::AdState::Ready) return 0;
    state = tw::AdState::Showing;
    lastShown_ = generation;
    using K = tw::AdEventKind;
    auto e = [&](K kind) { return tw::AdEvent{format, kind, generation}; };
    std::vector<tw::AdEvent> script;
    switch (std::uniform_int_distribution<int>(0, 7)(rng_)) {
      case 0:  // watched to the end
        script = {e(K::Opened), e(K::EarnedReward), e(K::Closed)};
        earnedFirst_.insert(generation);
        break;
      case 1:  // closed early
        script = {e(K::Opened), e(K::Closed)};
        break;
      case 2:  // the reward comes late
        script = {e(K::Opened), e(K::Closed), e(K::EarnedReward)};
        break;
      case 3:  // closed twice
        script = {e(K::Opened), e(K::EarnedReward), e(K::Closed), e(K::Closed)};
        earnedFirst_.insert(generation);
        break;
      case 4:
        script = {e(K::FailedToShow)};
        break;
      case 5:  // never opens
        break;
      case 6:  // a reward without an open, then the close
        script = {e(K::EarnedReward), e(K::Closed)};
        break;
      default:  // events of an older ad mixed in
        script = {e(K::Opened), {format, K::Closed, generation - 1}, e(K::EarnedReward), e(K::Closed)};
        earnedFirst_.insert(generation);
        break;
    }
    for (const tw::AdEvent& ev : script) {
      if (ev.kind == K::EarnedReward && ev.generation == generation) earned_.insert(generation);
    }
    jobs_.push_back(std::move(script));
    wake_.notify_all();
    return generation;
  }
  void SetBannerVisible(bool) override {}
  bool IsShowingFullScreen() const override { return showing_.load(); }

  // Until the worker has raised everything asked of it so far.
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return jobs_.empty() && !busy_; });
  }
  uint64_t LastShown() {
    std::lock_guard lock(mutex_);
    return lastShown_;
  }
  bool Earned(uint64_t generation) {
    std::lock_guard lock(mutex_);
    return earned_.count(generation) > 0;
  }
  bool EarnedBeforeClose(uint64_t generation) {
    std::lock_guard lock(mutex_);
    return earnedFirst_.count(generation) > 0;
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      std::vector<tw::AdEvent> job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      lock.unlock();
      for (const tw::AdEvent& e : job) {
        if (std::uniform_int_distribution<int>(0, 3)(threadRng_) == 0) std::this_thread::yield();
        {
          std::lock_guard state(mutex_);
          auto& [generation, s] = state_[static_cast<int>(e.format)];
          if (generation == e.generation) {
            if (e.kind == tw::AdEventKind::Loaded) s = tw::AdState::Ready;
            if (e.kind == tw::AdEventKind::FailedToLoad) s = tw::AdState::Failed;
          }
          if (e.kind == tw::AdEventKind::Opened) showing_ = true;
          if (e.kind == tw::AdEventKind::Closed || e.kind == tw::AdEventKind::FailedToShow) showing_ = false;
        }
        std::lock_guard hand(listenerMutex_);
        if (listener_) listener_->OnAdEvent(e);
      }
      lock.lock();
      busy_ = false;
      idle_.notify_all();
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  bool busy_ = false;
  std::mutex listenerMutex_;
  tw::AdListener* listener_ = nullptr;
  std::mt19937 rng_;
  std::mt19937 threadRng_{7};
  std::pair<uint64_t, tw::AdState> state_[3] = {};
  uint64_t next_ = 1;
  uint64_t lastShown_ = 0;
  std::deque<std::vector<tw::AdEvent>> jobs_;
  std::set<uint64_t> earned_, earnedFirst_;
  std::atomic<bool> showing_{false};
  bool stop_ = false;
  std::thread worker_;
};

class AdsStressTest : public test::ServicesTest {};

TEST_F(AdsStressTest, ThousandsOfShowsInEveryOrderPayEachRewardAtMostOnceAndNeverLeaveTheGamePaused) {
  auto made = std::make_unique<ChaosNetwork>(20261225);
  ChaosNetwork* network = made.get();
  engine.Service<tw::AdService>().SetNetwork(std::move(made));
  tw::GameObject* managers = scene->CreateObject("Managers");
  managers->AddComponent<NotificationManager>();
  AdsManager* ads = managers->AddComponent<AdsManager>();

  constexpr int kShows = 3000;
  std::map<uint64_t, int> pays;
  std::map<uint64_t, uint64_t> generations;
  int shows = 0, frames = 0;
  // Half the frames let the network's thread catch up first, so a slow thread never looks like a
  // show that does not open; the other half race it.
  std::mt19937 pace(99);
  const auto frame = [&] {
    if (pace() % 2) network->WaitIdle();
    engine.Frame(0.1f);
  };
  while (shows < kShows && frames < kShows * 400) {
    frame();
    ++frames;
    if (ads->IsShowing() || !ads->IsLoaded()) continue;
    const uint64_t before = shows;
    ads->ShowRewardedAd([&pays, before] { ++pays[before]; });
    if (!ads->IsShowing()) continue;  // the flag lagged a reload: refused, nothing paused
    ++shows;
    generations[before] = network->LastShown();
    // Wait for the show to end, by any path.
    int guard = 0;
    while (ads->IsShowing() && guard++ < 200) frame();
    ASSERT_FALSE(ads->IsShowing()) << "show " << before << " never ended";
    ASSERT_EQ(tw::Time::TimeScale(), 1) << "show " << before;
  }
  EXPECT_EQ(shows, kShows);
  for (int i = 0; i < 30; ++i) frame();
  int paidShows = 0;
  for (const auto& [show, generation] : generations) {
    const int count = pays.count(show) ? pays[show] : 0;
    EXPECT_LE(count, 1) << "show " << show;
    if (count) {
      EXPECT_TRUE(network->Earned(generation)) << "show " << show << " paid without a reward";
    }
    if (network->EarnedBeforeClose(generation)) {
      EXPECT_EQ(count, 1) << "show " << show << " earned and closed";
    }
    paidShows += count;
  }
  EXPECT_GT(paidShows, kShows / 4);
  EXPECT_EQ(tw::Time::TimeScale(), 1);
}

}  // namespace
}  // namespace tidewater
