#pragma once
// The wall clock in UTC. Tests and the headless driver install a simulated one.

#include <cstdint>
#include <memory>

namespace tw {

class UtcClock {
 public:
  virtual ~UtcClock() = default;
  /// Milliseconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t NowMilliseconds() const = 0;
  /// Called by the engine once per frame with the frame's real seconds.
  virtual void OnFrame(double /*unscaledSeconds*/) {}

  /// The clock the engine has installed (the system clock when no engine runs).
  static const UtcClock& Current();
  static void Install(UtcClock* clock);
};

class SystemUtcClock final : public UtcClock {
 public:
  int64_t NowMilliseconds() const override;
};

/// A clock that starts where it is set and moves only with frames and with explicit jumps.
class SimulatedUtcClock final : public UtcClock {
 public:
  explicit SimulatedUtcClock(int64_t startMilliseconds = 0) : now_(static_cast<double>(startMilliseconds)) {}
  int64_t NowMilliseconds() const override { return static_cast<int64_t>(now_); }
  void OnFrame(double unscaledSeconds) override { now_ += unscaledSeconds * 1000.0; }
  void Set(int64_t milliseconds) { now_ = static_cast<double>(milliseconds); }
  void Advance(int64_t milliseconds) { now_ += static_cast<double>(milliseconds); }

 private:
  double now_;
};

}  // namespace tw
