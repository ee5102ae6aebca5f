#pragma once
// When the window's next frame is due. Frames keep a steady rate against a deadline that moves
// one period a frame, so sleeps that wake a little late do not lower the rate; a frame that is
// late by more than a period (a stall, a slow machine) starts the count afresh instead of
// drawing a burst to catch up. Pure arithmetic on seconds, so the window loop can sleep on it.

namespace tw {

class FramePacer {
 public:
  /// `framesPerSecond` above 0.
  explicit FramePacer(double framesPerSecond = 60) { SetRate(framesPerSecond); }
  /// A new rate, from the next frame on; rates of 0 or less keep the old one.
  void SetRate(double framesPerSecond) {
    if (framesPerSecond > 0) period_ = 1.0 / framesPerSecond;
  }
  double Period() const { return period_; }
  /// Seconds from `now` until the next frame is due; 0 when it is due (or no frame came yet).
  double WaitBefore(double now) const {
    if (!started_) return 0;
    const double wait = due_ - now;
    return wait > 0 ? wait : 0;
  }
  /// A frame begins at `now`: the next one is due a period after this one was due, or a period
  /// from now when this one came more than a period late.
  void FrameBegan(double now) {
    due_ = started_ && now - due_ < period_ ? due_ + period_ : now + period_;
    started_ = true;
  }

 private:
  double period_ = 1.0 / 60;
  double due_ = 0;
  bool started_ = false;
};

}  // namespace tw
