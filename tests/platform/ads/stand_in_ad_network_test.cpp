#include "platform/ads/stand_in_ad_network.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>
#include <vector>

namespace tw {
namespace {

// Events arrive on the network's own thread while the test reads them on its own, so both sides
// take the mutex.
struct Recorder : AdListener {
  void OnAdEvent(const AdEvent& e) override {
    std::lock_guard lock(mutex);
    events.push_back(e);
    threads.push_back(std::this_thread::get_id());
  }
  std::vector<AdEvent> Take() {
    std::lock_guard lock(mutex);
    std::vector<AdEvent> out;
    // The swap leaves the list empty, so each call returns just the events since the last one. The
    // thread ids are not cleared, which lets the first test check them across all its modes at
    // once.
    out.swap(events);
    return out;
  }
  std::mutex mutex;
  std::vector<AdEvent> events;
  std::vector<std::thread::id> threads;
};

class StandInAdNetworkTest : public ::testing::Test {
 protected:
  void Make(StandInAdMode mode) {
    network = std::make_unique<StandInAdNetwork>(mode, /*deterministic=*/true);
    network->SetListener(&recorder);
  }
  // Fixed frames of 1/60 s, as headless runs them.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // one: 3.1 s is 186 ticks.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) network->Tick(1.0 / 60);
  }
  // Declared before the network so that it is destroyed after it; the network holds a pointer to
  // it as its listener.
  Recorder recorder;
  std::unique_ptr<StandInAdNetwork> network;
};

TEST_F(StandInAdNetworkTest, LoadsAfterItsDelayForEachModeAndRaisesFromItsOwnThread) {
  const struct {
    StandInAdMode mode;
    double seconds;
    AdEventKind kind;
    AdState state;
  } cases[] = {
      {StandInAdMode::Ok, 3, AdEventKind::Loaded, AdState::Ready},
      {StandInAdMode::Slow, 20, AdEventKind::Loaded, AdState::Ready},
      {StandInAdMode::Fail, 3, AdEventKind::FailedToLoad, AdState::Failed},
  };
  for (const auto& c : cases) {
    Make(c.mode);
    network->Tick(0);
    const uint64_t generation = network->Load(AdFormat::Rewarded);
    EXPECT_EQ(network->State(AdFormat::Rewarded), AdState::Loading);
    Run(c.seconds - 0.1);
    EXPECT_TRUE(recorder.Take().empty()) << "nothing before the delay";
    Run(0.2);
    // The event is read without any waiting, so the network must have delivered it from its thread
    // by the time the ticks return.
    const std::vector<AdEvent> got = recorder.Take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (AdEvent{AdFormat::Rewarded, c.kind, generation}));
    EXPECT_EQ(network->State(AdFormat::Rewarded), c.state);
  }
  for (const std::thread::id id : recorder.threads) EXPECT_NE(id, std::this_thread::get_id());
  Make(StandInAdMode::None);
  network->Load(AdFormat::Rewarded);
  Run(60);
  EXPECT_TRUE(recorder.Take().empty()) << "'none' never answers";
}

TEST_F(StandInAdNetworkTest, AVideoOpensCountsDownEarnsItsRewardAndClosesInThatOrder) {
  Make(StandInAdMode::Ok);
  network->Load(AdFormat::Rewarded);
  Run(3.1);
  // Throws away the Loaded event, so the final comparison sees only what the show raised.
  recorder.Take();
  const uint64_t shown = network->Show(AdFormat::Rewarded);
  ASSERT_NE(shown, 0u);
  EXPECT_EQ(network->Show(AdFormat::Rewarded), 0u) << "one ad is shown once";
  Run(1);
  EXPECT_TRUE(network->CurrentShow().active);
  EXPECT_FALSE(network->CurrentShow().closable);
  // One second in, four are left, so the video lasts 5 s; the next 4.1 s take it just past its
  // end.
  EXPECT_NEAR(network->CurrentShow().secondsLeft, 4.0, 0.05);
  Run(4.1);
  EXPECT_TRUE(network->CurrentShow().closable);
  network->Close();
  Run(0.1);
  EXPECT_FALSE(network->IsShowingFullScreen());
  const std::vector<AdEvent> want = {{AdFormat::Rewarded, AdEventKind::Opened, shown},
                                     {AdFormat::Rewarded, AdEventKind::EarnedReward, shown},
                                     {AdFormat::Rewarded, AdEventKind::Closed, shown}};
  EXPECT_EQ(recorder.Take(), want);
}

TEST_F(StandInAdNetworkTest, AVideoClosedEarlyEarnsNothingAndFinishSkipsToTheEnd) {
  Make(StandInAdMode::Ok);
  // Without Finish the video is closed about 0.6 s in, well before its end. With it, the same
  // close comes after the reward.
  for (const bool finish : {false, true}) {
    network->Load(AdFormat::Rewarded);
    Run(3.1);
    recorder.Take();
    const uint64_t shown = network->Show(AdFormat::Rewarded);
    Run(0.5);
    if (finish) network->Finish();
    Run(0.1);
    network->Close();
    Run(0.1);
    bool earned = false;
    for (const AdEvent& e : recorder.Take()) earned |= e.kind == AdEventKind::EarnedReward && e.generation == shown;
    EXPECT_EQ(earned, finish);
  }
}

TEST_F(StandInAdNetworkTest, AReplacedLoadStillReportsUnderItsOwnGenerationOnly) {
  Make(StandInAdMode::Ok);
  const uint64_t first = network->Load(AdFormat::Rewarded);
  Run(1);
  const uint64_t second = network->Load(AdFormat::Rewarded);
  // The first load falls due at 3 s and the second, made at 1 s, at 4 s. This stops at 3.1 s,
  // between the two.
  Run(2.1);
  EXPECT_EQ(network->State(AdFormat::Rewarded), AdState::Loading) << "the first load must not ready the second";
  Run(1);
  EXPECT_EQ(network->State(AdFormat::Rewarded), AdState::Ready);
  const std::vector<AdEvent> got = recorder.Take();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].generation, first);
  EXPECT_EQ(got[1].generation, second);
}

TEST_F(StandInAdNetworkTest, ParsesItsModes) {
  EXPECT_EQ(ParseStandInAdMode("ok"), StandInAdMode::Ok);
  EXPECT_EQ(ParseStandInAdMode("fail"), StandInAdMode::Fail);
  EXPECT_EQ(ParseStandInAdMode("slow"), StandInAdMode::Slow);
  EXPECT_EQ(ParseStandInAdMode("none"), StandInAdMode::None);
  EXPECT_FALSE(ParseStandInAdMode("OK"));
  EXPECT_FALSE(ParseStandInAdMode(""));
}

}  // namespace
}  // namespace tw
