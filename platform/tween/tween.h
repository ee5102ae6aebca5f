#pragma once
// Handles to tweens. A handle is a small value (an id with a generation; zero is null): copy it,
// keep it in a field, use it after its tween has ended. Every operation on a null or dead handle
// does nothing and every query answers as for a tween that is not running.
//
// Settings are meant to be chained right after creation, before the tween first advances:
//     Tweens::Scale(icon, 1.0f, 0.35f).SetEase(Ease::OutBack).OnComplete([this] { Done(); });
// Callbacks run on the main thread from inside the TweenSystem's update (or the control call that
// caused them). A callback may create, control or kill any tween, itself included.

#include <cstdint>
#include <functional>

#include "platform/tween/ease.h"

namespace tw {

class Object;

enum class LoopType {
  /// Every loop runs from the start to the end.
  Restart,
  /// Loops alternate: forwards, then back to the start, and so on.
  Yoyo,
};

/// The operations shared by Tween and Sequence; each returns the handle for chaining.
template <class Self>
class TweenOps {
 public:
  uint64_t Id() const { return id_; }
  bool IsNull() const { return id_ == 0; }

  /// The curve over each loop (default: OutQuad for tweens, Linear for sequences), with the
  /// curve's default amplitude (Easing::DefaultAmplitude) or an explicit one and a period.
  Self SetEase(Ease ease);
  Self SetEase(Ease ease, float amplitude, float period = 0);
  /// Plays `loops` times in all (-1: forever; 0 counts as 1). Not for a tween already in a sequence.
  Self SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Waits `seconds` before the first start (again after Restart or Rewind). In a sequence the
  /// delay moves the tween's start later instead; set it before inserting.
  Self SetDelay(float seconds);
  /// With false the tween survives its completion, paused at the end, ready to play again.
  Self SetAutoKill(bool autoKill);
  /// With false the tween is created paused (the same as Pause() right after creation).
  Self SetAutoPlay(bool autoPlay);
  /// With true the tween runs on real time: it keeps moving while the time scale is 0.
  Self SetUpdate(bool unscaled);
  /// Reads the duration given at creation as a speed (units per second) and computes the duration
  /// from the distance when the tween starts. For moves, paths and typewriters; not in sequences.
  Self SetSpeedBased(bool speedBased = true);
  /// Path tweens: the object faces its direction of travel, aimed at a point `lookAhead` (a share
  /// of the path's length) ahead; values at or below zero aim along the tangent.
  Self SetOrientToPath(float lookAhead = 0.01f);
  /// Ties the tween to `target`: Tweens::Kill(target) reaches it and it ends silently once the
  /// target is freed. Creation functions that take a target set it already.
  Self SetTarget(const Object* target);

  /// At the first advance, after any delay.
  Self OnStart(std::function<void()> callback);
  /// After every advance that changed the tween.
  Self OnUpdate(std::function<void()> callback);
  /// Each time a loop ends playing forwards (the last one too, just before OnComplete).
  Self OnStepComplete(std::function<void()> callback);
  /// When the tween reaches its end playing forwards.
  Self OnComplete(std::function<void()> callback);
  /// When the tween reaches its start playing backwards, and on Rewind.
  Self OnRewind(std::function<void()> callback);
  /// When the tween is killed: by Kill, Tweens::Kill, or its own completion with auto-kill.
  /// Not when it ends because its target was freed or its scene unloaded: that is silent.
  Self OnKill(std::function<void()> callback);

  /// Controls. A tween inside a sequence is controlled by the sequence only: these log and do
  /// nothing on it.
  /// Resumes in the current direction; nothing at the end it is heading for.
  Self Play();
  Self Pause();
  /// Plays towards the end from where it stands.
  Self PlayForward();
  /// Plays towards the start from where it stands (a half-open dialog closes from half way).
  Self PlayBackwards();
  /// Jumps to the start (no callbacks), arms the delay again and plays forwards.
  Self Restart();
  /// Jumps to the start, pauses and calls OnRewind (if it was not at the start already).
  Self Rewind();
  /// Jumps to the end and calls OnComplete (then auto-kills). A tween looping forever finishes
  /// the loop it is in.
  Self Complete();
  /// Ends the tween (after Complete() when `complete`) and calls OnKill.
  void Kill(bool complete = false);

  /// False once killed, auto-killed, freed with its target, or for a null handle.
  bool IsActive() const;
  /// Active, not paused, and not yet at the end it is heading for.
  bool IsPlaying() const;
  bool IsBackwards() const;
  /// At the end of its last loop.
  bool IsComplete() const;
  /// Seconds played, over all loops or within the current loop.
  float Elapsed(bool includeLoops = true) const;
  /// Over all loops (infinity for a tween looping forever) or one loop. For a speed-based tween
  /// 0 until it starts.
  float Duration(bool includeLoops = true) const;
  /// Elapsed / Duration in [0, 1] (0 for a tween looping forever over all loops).
  float ElapsedPercentage(bool includeLoops = true) const;
  int CompletedLoops() const;

 protected:
  TweenOps() = default;
  explicit TweenOps(uint64_t id) : id_(id) {}
  uint64_t id_ = 0;

 private:
  Self This() const { return static_cast<const Self&>(*this); }
};

/// A tween of one property of one target, a timer, or (as a Tween) a sequence.
class Tween : public TweenOps<Tween> {
 public:
  Tween() = default;
  explicit Tween(uint64_t id) : TweenOps<Tween>(id) {}
  friend bool operator==(const Tween& a, const Tween& b) { return a.id_ == b.id_; }
};

extern template class TweenOps<Tween>;

}  // namespace tw
