#pragma once
// The ad network of desktop and headless runs: it loads after a delay, plays a video of a few
// seconds with a countdown and then offers a close button, and raises every event from a worker
// thread of its own, as a phone's SDK does. It can be told to fail, load slowly or never.
//
// Its clock is the real time the main thread hands it in Tick(). Deterministic mode (headless)
// makes Tick wait until the worker has raised every event due by then, so a run gets the same
// events at the same frames for a seed although they come from another thread; otherwise Tick
// only wakes the worker.
//
// Faults can be switched on for tests (a show that fails, a show that never opens, a close that is
// never reported, a reward reported after the close, a close reported twice, a network that dies).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ads/ad_network.h"

namespace tw {

enum class StandInAdMode { Ok, Fail, Slow, None };

/// "ok", "fail", "slow" or "none"; nothing for any other text.
std::optional<StandInAdMode> ParseStandInAdMode(std::string_view text);

struct StandInAdFaults {
  bool failToShow = false;        // a show raises FailedToShow instead of opening
  bool neverOpen = false;         // a show raises nothing at all
  bool neverClose = false;        // the close button raises nothing
  bool rewardAfterClose = false;  // EarnedReward comes right after Closed
  bool duplicateClose = false;    // Closed comes twice
};

class StandInAdNetwork final : public AdNetwork {
 public:
  static constexpr double kLoadSeconds = 3;
  static constexpr double kSlowLoadSeconds = 20;
  static constexpr double kVideoSeconds = 5;

  StandInAdNetwork(StandInAdMode mode, bool deterministic);
  ~StandInAdNetwork() override;
  StandInAdNetwork(const StandInAdNetwork&) = delete;
  StandInAdNetwork& operator=(const StandInAdNetwork&) = delete;

  void SetListener(AdListener* listener) override;
  void Initialize() override;
  uint64_t Load(AdFormat format) override;
  AdState State(AdFormat format) const override;
  uint64_t Show(AdFormat format) override;
  void SetBannerVisible(bool visible) override;
  bool IsShowingFullScreen() const override;
  float BannerHeight() const override { return BannerVisible() ? kBannerHeight : 0; }
  static constexpr float kBannerHeight = 150;
  void Tick(double realSeconds) override;

  /// What the video panel draws.
  struct Showing {
    bool active = false;
    AdFormat format = AdFormat::Rewarded;
    double secondsLeft = 0;  // of the video; the close button shows at 0
    bool closable = false;
  };
  Showing CurrentShow() const;
  bool BannerVisible() const;
  /// The video playing now runs to its end at the next tick (the reward is earned, close shows).
  void Finish();
  /// The viewer presses the close button (before the end: no reward).
  void Close();
  /// The network stops raising events and drops what it shows, as if its process died.
  void Die();
  void SetFaults(const StandInAdFaults& faults);
  /// Whether the device reaches the network (tests switch it off).
  bool IsOnline() const override { return online_.load(); }
  void SetOnline(bool online) { online_ = online; }
  void SetMode(StandInAdMode mode);

 private:
  struct Pending {
    double due;
    uint64_t order;
    AdEvent event;
  };
  struct Slot {
    uint64_t generation = 0;
    AdState state = AdState::None;
  };
  void Run();
  // All below run on the worker with mutex_ held.
  void Schedule(double due, AdFormat format, AdEventKind kind, uint64_t generation);
  void StartLoad(AdFormat format, uint64_t generation);
  void Advance(double to, std::vector<AdEvent>& raise);
  void FinishVideo(std::vector<AdEvent>& raise);
  void CloseShow(std::vector<AdEvent>& raise);

  const bool deterministic_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::mutex listenerMutex_;  // held while an event is handed over, so SetListener waits for it
  AdListener* listener_ = nullptr;
  StandInAdMode mode_;
  StandInAdFaults faults_;
  Slot slots_[3];
  uint64_t nextGeneration_ = 1;
  uint64_t nextOrder_ = 0;
  std::vector<Pending> pending_;
  enum class Command { Load, Show, Finish, Close };
  struct Queued {
    Command command;
    AdFormat format;
    uint64_t generation;
  };
  std::vector<Queued> commands_;
  Showing showing_;
  uint64_t showingGeneration_ = 0;
  bool bannerVisible_ = false;
  bool dead_ = false;
  double target_ = 0;   // the time the main thread has reached
  double reached_ = 0;  // the time the worker has raised everything up to
  uint64_t ticks_ = 0, handled_ = 0;
  bool stop_ = false;
  std::atomic<bool> online_{true};
  std::thread worker_;
};

}  // namespace tw
