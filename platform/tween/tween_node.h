#pragma once
// Private to platform/tween: the state of one tween or sequence as the TweenSystem keeps it, and
// the driver interface through which a tween writes its property. Game code uses the handles.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace tw {
class Scene;
}

namespace tw::detail {

/// Writes one property of one target; one driver per tween kind.
class TweenDriver {
 public:
  virtual ~TweenDriver() = default;
  /// Reads the values the tween starts from; called once, when the tween first starts.
  virtual void Start() = 0;
  /// Writes the value at `progress`, the eased share of the way (0 start, 1 end; may overshoot).
  /// `towardsStart`: the play head is heading back to the start (backwards play, a yoyo's return).
  virtual void Apply(float progress, bool towardsStart) = 0;
  /// How far the tween travels, in its own units, for speed-based timing; negative if unmeasurable.
  /// Valid after Start.
  virtual float Distance() const { return -1; }
  /// Turns on facing along the path; false for kinds without a path.
  virtual bool OrientToPath(float /*lookAhead*/) { return false; }
};

struct SequenceItem {
  double start = 0;
  uint64_t child = 0;  // 0 for a callback
  std::function<void()> callback;
};

struct TweenNode {
  enum class Kind : uint8_t { Tweener, Sequence };

  uint64_t id = 0;
  Kind kind = Kind::Tweener;
  uint64_t parent = 0;  // the sequence that controls this tween; 0 at the top level
  int64_t createdFrame = 0;

  // Target: what Tweens::Kill(target) matches, and the life that ends the tween silently.
  const void* targetKey = nullptr;
  std::weak_ptr<const void> life;
  bool hasLife = false;
  const Scene* scene = nullptr;  // killed silently when this scene unloads

  // Settings.
  double duration = 0;  // one loop (for a speed-based tween: the speed until it starts)
  float delay = 0;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  float amplitude = 1;
  float period = 0;
  bool autoKill = true;
  bool speedBased = false;
  bool unscaled = false;

  // Play state.
  bool started = false;
  bool playing = true;
  bool backwards = false;
  bool killed = false;
  double elapsed = 0;  // along all loops, in [0, full duration]
  double delayElapsed = 0;
  uint32_t seekSerial = 0;  // bumped by every seek, so a seek notices one nested in a callback
  int64_t itemsLoop = 0;    // the loop whose state a sequence's items show

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onRewind, onKill;

  std::unique_ptr<TweenDriver> driver;  // tweeners
  std::vector<SequenceItem> items;      // sequences, by start time (ties in insertion order)
  double lastInsertStart = 0;           // where Join places the next tween

  double FullDuration() const;
  bool IsAtEnd() const { return loops >= 0 && elapsed >= FullDuration(); }
};

}  // namespace tw::detail
