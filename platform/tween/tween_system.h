#pragma once
// Owns every tween and advances the top-level ones once per frame, after the scene's updates and
// routines, by the frame's scaled delta (or the real delta for tweens set to unscaled time).
// Sequences advance the tweens inside them. Main thread only. Game code never calls this: it
// makes tweens with Tweens and drives them through their handles, which forward here.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"

namespace tw {

namespace detail {
struct TweenNode;
class TweenDriver;
}  // namespace detail

class TweenSystem final : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  /// The running engine's system (made on first use), or nullptr when no engine runs.
  static TweenSystem* Find();

  /// Engine-facing: advances every playing top-level tween made before this frame.
  void Update() override;
  /// Engine-facing: ends, silently, every tween made while `scene` was active or aimed at one of
  /// its objects (tweens made with no scene active belong to none and stay).
  void OnSceneUnloading(Scene& scene) override;

  /// Live tweens, those inside sequences included.
  std::size_t ActiveCount() const { return live_; }

  /// Registers a tween of `duration` seconds (a negative or non-finite one logs and becomes 0)
  /// playing from the next frame; returns its id.
  uint64_t CreateTweener(std::unique_ptr<detail::TweenDriver> driver, float duration);
  /// Registers an empty sequence, playing from the next frame; returns its id.
  uint64_t CreateSequence();
  /// Aims the tween at `key` (nullptr: none) for Kill by target; once `life` expires the tween
  /// ends silently. A non-null `scene` replaces the scene the tween belongs to.
  void SetTargetOf(uint64_t id, const void* key, std::weak_ptr<const void> life, const Scene* scene);

  /// The live tween with this id, or nullptr. The pointer is good until the next control call.
  detail::TweenNode* Lookup(uint64_t id);
  const detail::TweenNode* Lookup(uint64_t id) const;

  // Behind the handles, with the contracts written on TweenOps; each is a no-op for a dead id.
  /// `direction`: 0 keeps the current one, +1 forwards, -1 backwards.
  void Play(uint64_t id, int direction);
  void Pause(uint64_t id);
  void Restart(uint64_t id);
  void Rewind(uint64_t id);
  void Complete(uint64_t id);
  void Kill(uint64_t id, bool complete);
  int KillTarget(const void* key, bool complete);
  int KillAll(bool complete);
  bool IsTweeningTarget(const void* key) const;

  /// Puts `tween` into `sequence` at `atTime` plus the tween's delay. Both must be unstarted and at
  /// the top level, and the tween finite; a refusal asserts, logs, and leaves the tween on its own.
  void Insert(uint64_t sequence, double atTime, uint64_t tween);
  /// Adds a callback at `atTime`, lengthening the sequence to reach it (same conditions).
  void InsertCallback(uint64_t sequence, double atTime, std::function<void()> callback);
  void AppendInterval(uint64_t sequence, double seconds);
  /// The sequence's length (one loop) so far, where Append puts the next tween.
  double SequenceEnd(uint64_t sequence) const;
  /// Where the last inserted tween starts, where Join puts the next one.
  double LastInsertStart(uint64_t sequence) const;

 private:
  class Depth;

  uint64_t Allocate(std::unique_ptr<detail::TweenNode> node);
  void Advance(detail::TweenNode& node, double delta);
  /// Moves the play head to `target`, writing values and (when `callbacks`) running callbacks.
  void Seek(detail::TweenNode& node, double target, bool forward, bool callbacks);
  void ApplyTweener(detail::TweenNode& node, bool forward);
  void RunSequence(detail::TweenNode& node, double from, double to, bool forward, bool callbacks, uint32_t serial);
  void MoveItems(detail::TweenNode& node, double from, double to, bool forward, bool callbacks, uint32_t serial);
  void ResetItems(detail::TweenNode& node, bool toEnd);
  void CompleteNode(detail::TweenNode& node);
  void MarkKilled(detail::TweenNode& node, bool notify);
  bool IsNestedControl(const detail::TweenNode& node, const char* operation) const;
  void Sweep();

  std::vector<std::unique_ptr<detail::TweenNode>> slots_;
  std::vector<uint32_t> generations_;
  std::vector<uint32_t> free_;
  std::vector<uint32_t> dead_;  // killed, freed once no callback can still be running
  std::size_t live_ = 0;
  int depth_ = 0;
};

}  // namespace tw
