/*
 * Turns a frame's real delta into scaled game time and a number of fixed steps, and forwards the
 * static Time calls to the bound clock. Time left over after the last step stays in the
 * accumulator for the next frame. Calls that go through Clock() need a Bind first.
 */
#include "platform/time/frame_clock.h"

#include <cmath>

#include "platform/log/assert.h"
#include "platform/log/log.h"

namespace tw {
namespace {
FrameClock* bound = nullptr;

FrameClock& Clock() {
  TW_ASSERT(bound, "Time used with no engine running");
  return *bound;
}
}  // namespace

int FrameClock::BeginFrame(float unscaledDelta) {
  if (!std::isfinite(unscaledDelta) || unscaledDelta < 0) unscaledDelta = 0;
  if (unscaledDelta > kMaximumDeltaTime) unscaledDelta = kMaximumDeltaTime;
  unscaledDeltaTime_ = unscaledDelta;
  deltaTime_ = unscaledDelta * timeScale_;
  time_ += deltaTime_;
  realtime_ += unscaledDelta;
  ++frameCount_;
  fixedAccumulator_ += deltaTime_;
  // A small tolerance keeps 0.02 s of accumulated float frames from missing a step by rounding.
  constexpr double kTolerance = 1e-6;
  int steps = 0;
  // From an empty accumulator, 0.05 s gives two steps and carries 0.01 s over.
  while (fixedAccumulator_ + kTolerance >= kFixedDeltaTime) {
    fixedAccumulator_ -= kFixedDeltaTime;
    ++steps;
  }
  // A step granted by the tolerance can leave a tiny negative remainder.
  if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
  return steps;
}

void FrameClock::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0) {
    Log::Warning("Time scale ", scale, " refused; keeping ", timeScale_);
    return;
  }
  // deltaTime_ keeps the old scale until the next BeginFrame, but DeltaTime() inside a fixed step
  // uses the new one at once.
  timeScale_ = scale;
}

float Time::DeltaTime() { return Clock().DeltaTime(); }
float Time::UnscaledDeltaTime() { return Clock().UnscaledDeltaTime(); }
float Time::TimeScale() { return Clock().TimeScale(); }
void Time::SetTimeScale(float scale) { Clock().SetTimeScale(scale); }
double Time::TimeSinceStart() { return Clock().TimeSinceStart(); }
double Time::RealtimeSinceStart() { return Clock().RealtimeSinceStart(); }
int64_t Time::FrameCount() { return Clock().FrameCount(); }
void Time::Bind(FrameClock* clock) { bound = clock; }
FrameClock* Time::Bound() { return bound; }

}  // namespace tw
