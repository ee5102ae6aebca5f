#pragma once
// Easing curves: pure functions from a time fraction in [0, 1] to a progress fraction, 0 at the
// start and 1 at the end (the back curves leave [0, 1] on the way). Usable outside tweens.

namespace tw {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InBack,
  OutBack,
  InOutBack,
  /// Sweeps between start and end `amplitude` times (rounded, at least 1), alternately towards the
  /// end and back: an odd count ends at the end, an even one back at the start. `period` in
  /// [-1, 1] shapes every sweep: 0 is a uniform rate, 1 slows into each turn (out-quad), -1 speeds
  /// into it (in-quad). The defaults (one sweep, period 0) are the linear curve.
  Flash,
};

/// One curve: (t, amplitude, period) -> progress. `amplitude` is the overshoot of the back curves
/// and the sweep count of Flash; the other curves ignore both parameters.
using EaseFunction = float (*)(float t, float amplitude, float period);

namespace Easing {

inline constexpr float kBackOvershoot = 1.70158f;
inline constexpr int kCount = static_cast<int>(Ease::Flash) + 1;

/// The curve of `ease`. Never null.
EaseFunction Function(Ease ease);
/// The amplitude a tween uses when none is given: kBackOvershoot for the back curves, 1 for Flash.
float DefaultAmplitude(Ease ease);
/// `ease` at `t` (clamped to [0, 1]) with the default amplitude and period 0.
float Evaluate(Ease ease, float t);
/// `ease` at `t` (clamped to [0, 1]) with explicit parameters.
float Evaluate(Ease ease, float t, float amplitude, float period);
/// The enumerator's name ("OutBack"), for logs and test names.
const char* Name(Ease ease);

}  // namespace Easing
}  // namespace tw
