#pragma once
// Game time: the frame's delta, the fixed physics step, the time scale and the time since start.
// The engine owns one FrameClock and binds it, so game code reads it through the static Time facade.

#include <cstdint>

namespace tw {

class FrameClock {
 public:
  static constexpr float kFixedDeltaTime = 0.02f;
  /// Frames longer than this are cut down, so a stall never runs hundreds of physics steps.
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

  /// Starts a frame of `unscaledDelta` real seconds; returns how many fixed steps fall into it.
  int BeginFrame(float unscaledDelta);

  float DeltaTime() const { return inFixedStep_ ? kFixedDeltaTime * timeScale_ : deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float TimeScale() const { return timeScale_; }
  /// A negative or non-finite scale is refused (kept as it was); 0 freezes everything timed.
  void SetTimeScale(float scale);
  /// Scaled seconds since the clock started (advanced per frame, not per fixed step).
  double TimeSinceStart() const { return time_; }
  double RealtimeSinceStart() const { return realtime_; }
  int64_t FrameCount() const { return frameCount_; }

  /// While set, DeltaTime() answers the fixed step (as callers inside a physics step expect).
  void SetInFixedStep(bool inFixedStep) { inFixedStep_ = inFixedStep; }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  double time_ = 0;
  double realtime_ = 0;
  double fixedAccumulator_ = 0;
  int64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

/// Static access to the bound clock: what game code means by "the frame time".
class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime() { return FrameClock::kFixedDeltaTime; }
  static float TimeScale();
  static void SetTimeScale(float scale);
  static double TimeSinceStart();
  static double RealtimeSinceStart();
  static int64_t FrameCount();

  /// The engine binds its clock here on construction and unbinds it on destruction.
  static void Bind(FrameClock* clock);
  static FrameClock* Bound();
};

}  // namespace tw
