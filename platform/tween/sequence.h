#pragma once
// A timeline of tweens and callbacks, played, looped and reversed as one tween. Fill it before it
// first advances (Tweens::Sequence() returns it playing from the next frame, so fill it at once or
// create it paused); tweens put inside are then run by the sequence alone.
//
//     auto open = Tweens::Sequence();
//     open.Insert(0, Tweens::Fade(backdrop, 0.3f, 0.3f).SetEase(Ease::Linear));
//     open.Insert(0, Tweens::Scale(content, 1.0f, 0.3f).SetEase(Ease::OutBack));
//     open.SetAutoKill(false).Pause();

#include <functional>

#include "platform/tween/tween.h"

namespace tw {

class Sequence : public TweenOps<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(uint64_t id) : TweenOps<Sequence>(id) {}
  /// The same sequence as a plain handle (to nest it, or keep it with other tweens).
  operator Tween() const { return Tween(id_); }
  friend bool operator==(const Sequence& a, const Sequence& b) { return a.id_ == b.id_; }

  /// Adds `tween` at the current end of the timeline.
  Sequence Append(Tween tween);
  /// Adds `tween` at `atTime` seconds (plus its own delay); the timeline grows to hold it.
  Sequence Insert(float atTime, Tween tween);
  /// Adds `tween` where the last added tween starts, to run alongside it.
  Sequence Join(Tween tween);
  /// Lengthens the timeline by `seconds` of nothing.
  Sequence AppendInterval(float seconds);
  /// Calls `callback` when the play head passes the current end (in either direction).
  Sequence AppendCallback(std::function<void()> callback);
  /// Calls `callback` when the play head passes `atTime`: playing forwards from the start counts
  /// as passing 0, playing backwards from the end as passing the end.
  Sequence InsertCallback(float atTime, std::function<void()> callback);
};

extern template class TweenOps<Sequence>;

}  // namespace tw
