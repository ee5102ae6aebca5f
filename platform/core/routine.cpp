/*
 * Runs timed coroutines and resumes them when their waits end. Start takes over a coroutine's
 * frame and runs it to its first wait; the awaitables record in the entry's RoutineWait what is
 * awaited and which coroutine, the leaf, goes on afterwards. Step tests that record and resumes
 * the leaf once it is due. A nested routine shares its caller's record, so one entry covers the
 * whole chain. Stopping only marks an entry, and Sweep frees its frames later.
 */
#include "platform/core/routine.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/time/frame_clock.h"

namespace tw {
namespace detail {
int64_t CurrentFrame() {
  const FrameClock* clock = Time::Bound();
  return clock ? clock->FrameCount() : 0;
}

// Overwrites the one record the whole chain shares, which is enough because only the innermost
// coroutine can be waiting.
void Suspend(Routine::Handle h, RoutineWait::Kind kind, double amount) {
  RoutineWait* w = h.promise().wait;
  w->kind = kind;
  w->remaining = amount;
  w->sinceFrame = CurrentFrame();
  w->leaf = h;
}
}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  promise_type& p = h.promise();
  // A nested routine hands control straight back to its caller, which becomes the leaf again; only
  // the outermost one marks the entry finished.
  if (p.continuation) {
    p.wait->leaf = p.continuation;
    return p.continuation;
  }
  if (p.wait) p.wait->finished = true;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  // The child borrows the caller's wait record, so its own waits reach the same scheduler entry;
  // returning its handle starts it at once.
  child.wait = parent.promise().wait;
  child.continuation = parent;
  child.wait->leaf = handle_;
  return handle_;
}

// Rethrows an exception that ended the child at the caller's co_await, where the caller can catch
// it.
void Routine::await_resume() {
  if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
  detail::Suspend(h, detail::RoutineWait::Kind::ScaledSeconds, seconds);
}

void WaitRealtime::await_suspend(Routine::Handle h) const noexcept {
  detail::Suspend(h, detail::RoutineWait::Kind::RealSeconds, seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  detail::Suspend(h, detail::RoutineWait::Kind::Frame, 0);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  detail::Suspend(h, detail::RoutineWait::Kind::Until, 0);
  h.promise().wait->until = std::move(condition);
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_) e->stopped = true;
  stepping_ = 0;
  Sweep();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine, std::string name) {
  auto entry = std::make_unique<Entry>();
  entry->id = nextId_++;
  entry->owner = owner;
  entry->name = std::move(name);
  entry->root = routine.Release();
  if (!entry->root) return {};
  // The promise keeps this address, so entries are held by pointer and stay put while entries_
  // grows.
  entry->root.promise().wait = &entry->wait;
  entry->wait.leaf = entry->root;
  Entry& e = *entry;
  entries_.push_back(std::move(entry));
  Resume(e);
  return e.stopped ? RoutineHandle{} : RoutineHandle{e.id};
}

void RoutineScheduler::Resume(Entry& e) {
  e.running = true;
  e.wait.kind = detail::RoutineWait::Kind::None;
  e.wait.until = nullptr;
  // While this is above zero Sweep does nothing, so a routine can stop itself without losing the
  // frame it is running in.
  ++stepping_;
  e.wait.leaf.resume();
  --stepping_;
  e.running = false;
  if (e.wait.finished) {
    if (auto ex = e.root.promise().exception) {
      try {
        std::rethrow_exception(ex);
      } catch (const std::exception& error) {
        Log::Error("Routine '", e.name, "' ended by an exception: ", error.what());
      } catch (...) {
        Log::Error("Routine '", e.name, "' ended by an unknown exception");
      }
    }
    e.stopped = true;
  }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  for (auto& e : entries_) {
    if (e->id == handle.id) e->stopped = true;
  }
}

void RoutineScheduler::Stop(const Component* owner, std::string_view name) {
  for (auto& e : entries_) {
    if (e->owner == owner && e->name == name) e->stopped = true;
  }
}

void RoutineScheduler::StopAll(const Component* owner) {
  for (auto& e : entries_) {
    if (e->owner == owner) e->stopped = true;
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const auto& e) { return e->id == handle.id && !e->stopped; });
}

std::size_t RoutineScheduler::Count() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped; }));
}

// Takes the frame's delta off timed waits. Wait(0.5f) begun in frame 10 with deltas of 0.2 is
// untouched in frame 10, falls to 0.3, then 0.1, and resumes in frame 13 at -0.1. The excess is
// not carried into the next wait.
void RoutineScheduler::Step(double scaledDelta, double unscaledDelta, int64_t frame) {
  using Kind = detail::RoutineWait::Kind;
  constexpr double kEpsilon = 1e-6;
  // Routines started during this pass lie beyond the count and are first tested in the next Step.
  const std::size_t count = entries_.size();
  for (std::size_t i = 0; i < count; ++i) {
    Entry& e = *entries_[i];
    if (e.stopped || e.running || e.wait.sinceFrame == frame) continue;
    bool due = false;
    switch (e.wait.kind) {
      case Kind::ScaledSeconds:
        e.wait.remaining -= scaledDelta;
        due = e.wait.remaining <= kEpsilon;
        break;
      case Kind::RealSeconds:
        e.wait.remaining -= unscaledDelta;
        due = e.wait.remaining <= kEpsilon;
        break;
      case Kind::Frame:
        due = true;
        break;
      case Kind::Until:
        due = !e.wait.until || e.wait.until();
        break;
      case Kind::None:
        break;
    }
    // The condition just called may have stopped this routine.
    if (due && !e.stopped) Resume(e);
  }
  Sweep();
}

void RoutineScheduler::Sweep() {
  if (stepping_ > 0) return;
  // Destroying a frame can run destructors that stop further routines, so collect first.
  std::vector<std::unique_ptr<Entry>> dead;
  auto keep =
      std::stable_partition(entries_.begin(), entries_.end(), [](const auto& e) { return !e->stopped || e->running; });
  for (auto it = keep; it != entries_.end(); ++it) dead.push_back(std::move(*it));
  entries_.erase(keep, entries_.end());
  for (auto& e : dead) e->root.destroy();
}

}  // namespace tw
