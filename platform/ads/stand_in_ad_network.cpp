/*
 * Simulates an ad network with two threads around one mutex. Calls from the main thread update the
 * slots and queue commands, and Tick moves target_ forward. The worker in Run then drains the
 * commands, advances from reached_ to target_, and hands the gathered events to the listener.
 * Future events wait in pending_ with a due time, and a slot turns Ready or Failed when its event
 * falls due. No queued command produces an event before a later Tick.
 */
#include "platform/ads/stand_in_ad_network.h"

#include <algorithm>

namespace tw {

std::optional<StandInAdMode> ParseStandInAdMode(std::string_view text) {
  if (text == "ok") return StandInAdMode::Ok;
  if (text == "fail") return StandInAdMode::Fail;
  if (text == "slow") return StandInAdMode::Slow;
  if (text == "none") return StandInAdMode::None;
  return std::nullopt;
}

StandInAdNetwork::StandInAdNetwork(StandInAdMode mode, bool deterministic)
    : deterministic_(deterministic), mode_(mode) {
  // worker_ is the last member declared, so everything Run reads is already built when the thread
  // starts. With both tick counters at 0 it goes straight to waiting.
  worker_ = std::thread([this] { Run(); });
}

StandInAdNetwork::~StandInAdNetwork() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the worker cannot miss it between testing its condition and falling
    // asleep. Run then returns without raising what is still queued or pending.
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void StandInAdNetwork::SetListener(AdListener* listener) {
  // Waits for an event being handed over, so the old listener is never called after this.
  std::lock_guard lock(listenerMutex_);
  listener_ = listener;
}

void StandInAdNetwork::Initialize() {}

uint64_t StandInAdNetwork::Load(AdFormat format) {
  std::lock_guard lock(mutex_);
  Slot& slot = slots_[static_cast<int>(format)];
  // The new generation takes the slot at once. If 4 is replaced by 5 while loading, the Loaded
  // event of 4 is still raised later, but Advance sees the mismatch and leaves the slot Loading.
  slot.generation = nextGeneration_++;
  slot.state = dead_ ? AdState::None : AdState::Loading;
  commands_.push_back({Command::Load, format, slot.generation});
  return slot.generation;
}

AdState StandInAdNetwork::State(AdFormat format) const {
  std::lock_guard lock(mutex_);
  return slots_[static_cast<int>(format)].state;
}

uint64_t StandInAdNetwork::Show(AdFormat format) {
  std::lock_guard lock(mutex_);
  Slot& slot = slots_[static_cast<int>(format)];
  if (dead_ || format == AdFormat::Banner || slot.state != AdState::Ready || showing_.active) return 0;
  // Marking the slot here, before the worker has run, makes a second Show of the same ad return 0.
  slot.state = AdState::Showing;
  commands_.push_back({Command::Show, format, slot.generation});
  return slot.generation;
}

void StandInAdNetwork::SetBannerVisible(bool visible) {
  std::lock_guard lock(mutex_);
  bannerVisible_ = visible;
}

bool StandInAdNetwork::BannerVisible() const {
  std::lock_guard lock(mutex_);
  return bannerVisible_ && slots_[static_cast<int>(AdFormat::Banner)].state == AdState::Ready && !dead_;
}

bool StandInAdNetwork::IsShowingFullScreen() const {
  std::lock_guard lock(mutex_);
  return showing_.active;
}

StandInAdNetwork::Showing StandInAdNetwork::CurrentShow() const {
  std::lock_guard lock(mutex_);
  return showing_;
}

void StandInAdNetwork::Finish() {
  std::lock_guard lock(mutex_);
  // The format and generation of this entry are not read; Run applies it to whatever video is
  // showing at that moment.
  commands_.push_back({Command::Finish, AdFormat::Rewarded, 0});
}

void StandInAdNetwork::Close() {
  std::lock_guard lock(mutex_);
  commands_.push_back({Command::Close, AdFormat::Rewarded, 0});
}

void StandInAdNetwork::Die() {
  std::lock_guard lock(mutex_);
  // Nothing resets this flag. A later Load still returns a fresh generation, but its slot stays
  // None and Show returns 0.
  dead_ = true;
  showing_ = {};
  pending_.clear();
  for (Slot& slot : slots_) slot.state = AdState::None;
}

void StandInAdNetwork::SetFaults(const StandInAdFaults& faults) {
  std::lock_guard lock(mutex_);
  faults_ = faults;
}

void StandInAdNetwork::SetMode(StandInAdMode mode) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
}

void StandInAdNetwork::Tick(double realSeconds) {
  std::unique_lock lock(mutex_);
  // Negative steps count as zero, so the clock never runs backwards.
  target_ += std::max(0.0, realSeconds);
  // Most frames bring the worker nothing to do: no command, no countdown, nothing falling due.
  // Those it is not woken for (two thread switches a frame saved), with the same outcome.
  const bool due = std::any_of(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.due <= target_; });
  // Equal counters mean the worker has finished its last pass, so this thread may move reached_
  // itself. A finished video waiting for its close button has no countdown and does not prevent
  // the shortcut.
  if (handled_ == ticks_ && commands_.empty() && !due && !(showing_.active && !showing_.closable)) {
    reached_ = target_;
    handled_ = ++ticks_;
    return;
  }
  const uint64_t tick = ++ticks_;
  wake_.notify_all();
  // Run updates handled_ only after handing events over, so when this wait ends normally the
  // listener has already received everything due by this tick.
  if (deterministic_) done_.wait(lock, [&] { return handled_ >= tick || stop_; });
}

void StandInAdNetwork::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // Comparing counters instead of using a flag lets several ticks merge: if three pass before
    // the worker wakes, one pass covers them up to the newest target_.
    wake_.wait(lock, [&] { return stop_ || handled_ != ticks_; });
    if (stop_) return;
    const uint64_t tick = ticks_;
    const double to = target_;
    std::vector<AdEvent> raise;
    std::vector<Queued> commands;
    commands.swap(commands_);
    for (const Queued& c : commands) {
      if (dead_) break;
      switch (c.command) {
        case Command::Load:
          StartLoad(c.format, c.generation);
          break;
        case Command::Show:
          if (faults_.neverOpen) break;
          if (faults_.failToShow) {
            // Due at reached_, which is never later than this pass's end, so the Advance below
            // raises it in the same pass.
            Schedule(reached_, c.format, AdEventKind::FailedToShow, c.generation);
            if (slots_[static_cast<int>(c.format)].generation == c.generation) {
              slots_[static_cast<int>(c.format)].state = AdState::None;
            }
            break;
          }
          Schedule(reached_, c.format, AdEventKind::Opened, c.generation);
          showing_ = {true, c.format, kVideoSeconds, false};
          showingGeneration_ = c.generation;
          break;
        case Command::Finish:
          if (showing_.active && !showing_.closable) FinishVideo(raise);
          break;
        case Command::Close:
          if (showing_.active) CloseShow(raise);
          break;
      }
    }
    if (!dead_) Advance(to, raise);
    reached_ = to;
    // mutex_ is released during the handover so the main thread can keep calling the network while
    // the listener works. Commands queued meanwhile wait for the next pass.
    lock.unlock();
    {
      std::lock_guard hand(listenerMutex_);
      if (listener_) {
        for (const AdEvent& e : raise) listener_->OnAdEvent(e);
      }
    }
    lock.lock();
    handled_ = tick;
    done_.notify_all();
  }
}

void StandInAdNetwork::Schedule(double due, AdFormat format, AdEventKind kind, uint64_t generation) {
  pending_.push_back({due, nextOrder_++, {format, kind, generation}});
}

void StandInAdNetwork::StartLoad(AdFormat format, uint64_t generation) {
  // Delays count from reached_, the start of the current pass. At 10 s, Ok loads at 13 s and Slow
  // at 30 s, while Fail reports at 13 s. None schedules nothing, so the slot stays Loading.
  switch (mode_) {
    case StandInAdMode::Ok:
      Schedule(reached_ + kLoadSeconds, format, AdEventKind::Loaded, generation);
      break;
    case StandInAdMode::Slow:
      Schedule(reached_ + kSlowLoadSeconds, format, AdEventKind::Loaded, generation);
      break;
    case StandInAdMode::Fail:
      Schedule(reached_ + kLoadSeconds, format, AdEventKind::FailedToLoad, generation);
      break;
    case StandInAdMode::None:
      break;
  }
}

void StandInAdNetwork::Advance(double to, std::vector<AdEvent>& raise) {
  // The video's countdown first, so a reward falls before events scheduled later in the frame.
  if (showing_.active && !showing_.closable) {
    // A show started in this pass is charged the whole step: after a 0.5 s tick, 4.5 of its 5
    // seconds remain.
    showing_.secondsLeft -= to - reached_;
    if (showing_.secondsLeft <= 0) FinishVideo(raise);
  }
  // Equal due times fall back to scheduling order, so the outcome does not depend on how the
  // events were stored.
  std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  std::size_t n = 0;
  while (n < pending_.size() && pending_[n].due <= to) {
    const AdEvent& e = pending_[n].event;
    Slot& slot = slots_[static_cast<int>(e.format)];
    if (slot.generation == e.generation) {
      if (e.kind == AdEventKind::Loaded) slot.state = AdState::Ready;
      if (e.kind == AdEventKind::FailedToLoad) slot.state = AdState::Failed;
    }
    raise.push_back(e);
    ++n;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
}

void StandInAdNetwork::FinishVideo(std::vector<AdEvent>& raise) {
  showing_.secondsLeft = 0;
  // Must be set before the Advance below, which would otherwise enter its countdown branch and
  // could call this method again.
  showing_.closable = true;
  if (showing_.format == AdFormat::Rewarded && !faults_.rewardAfterClose) {
    // Pending opens of this show go out first, in the order they happened.
    Advance(reached_, raise);
    raise.push_back({AdFormat::Rewarded, AdEventKind::EarnedReward, showingGeneration_});
  }
}

void StandInAdNetwork::CloseShow(std::vector<AdEvent>& raise) {
  const bool finished = showing_.closable;
  const AdFormat format = showing_.format;
  // Clearing the show first keeps Advance from counting it down. showingGeneration_ survives the
  // reset and still labels the events below.
  showing_ = {};
  Slot& slot = slots_[static_cast<int>(format)];
  if (slot.generation == showingGeneration_) slot.state = AdState::None;
  if (faults_.neverClose) return;
  // Sends a waiting Opened ahead of Closed. If Show and Close arrive in the same tick, the
  // listener hears Opened, then Closed, and no reward.
  Advance(reached_, raise);
  raise.push_back({format, AdEventKind::Closed, showingGeneration_});
  if (faults_.rewardAfterClose && finished && format == AdFormat::Rewarded) {
    raise.push_back({format, AdEventKind::EarnedReward, showingGeneration_});
  }
  if (faults_.duplicateClose) raise.push_back({format, AdEventKind::Closed, showingGeneration_});
}

}  // namespace tw
