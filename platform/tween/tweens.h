#pragma once
// Making tweens. Every kind starts from the target's value at the moment the tween first starts
// (its first advance after any delay, or its start time in a sequence), not at creation.
// A new tween plays from the next frame on: the delta of the frame it was made in is time that
// passed before it existed. Durations are seconds of scaled game time (see SetUpdate).
// A null target logs one line and gives a null handle; a target that is freed later ends its
// tweens silently.

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math/vector.h"
#include "platform/tween/sequence.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_path.h"
#include "platform/tween/tween_targets.h"

namespace tw {

class GameObject;

class Tweens {
 public:
  Tweens() = delete;

  /// World position; one world axis (0 x, 1 y, 2 z) leaving the other two free to change.
  static Tween Move(GameObject* target, Vector3 to, float duration);
  static Tween MoveX(GameObject* target, float to, float duration);
  static Tween MoveY(GameObject* target, float to, float duration);
  static Tween MoveZ(GameObject* target, float to, float duration);
  /// Position relative to the parent, whole or one axis.
  static Tween LocalMove(GameObject* target, Vector3 to, float duration);
  static Tween LocalMoveX(GameObject* target, float to, float duration);
  static Tween LocalMoveY(GameObject* target, float to, float duration);
  static Tween LocalMoveZ(GameObject* target, float to, float duration);
  /// Local scale, to a vector or to a uniform value.
  static Tween Scale(GameObject* target, Vector3 to, float duration);
  static Tween Scale(GameObject* target, float to, float duration);
  /// World or local rotation to Euler angles in degrees. Each angle turns the shorter way round
  /// from where it is (from 350 to 10 is +20; "to (0, -120, 0)" from rest turns 120 to the
  /// left), so no turn exceeds half a circle per axis; the three angles move together.
  static Tween Rotate(GameObject* target, Vector3 eulerAngles, float duration);
  static Tween LocalRotate(GameObject* target, Vector3 eulerAngles, float duration);
  /// Along `points` from the current world position: through each point in turn. `resolution` is
  /// the samples per curved segment measured for the length. Easing applies to the distance along
  /// the path, so a linear path tween runs at constant speed along the curve.
  static Tween Path(GameObject* target, std::vector<Vector3> points, float duration, PathType type = PathType::Linear,
                    int resolution = 10);

  /// A tween with nothing but a duration: a timer. Tie it to an object with SetTarget so that it
  /// dies with it.
  static Tween Timer(float duration);
  /// Any value through a getter and a setter (read once at start, written every advance).
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 to, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration);

  /// Interface kinds: the target must also be a tw::Object (see tween_targets.h).
  static Tween Fade(AlphaTarget* target, float to, float duration);
  static Tween Fill(FillTarget* target, float to, float duration);
  static Tween SizeDelta(RectTarget* target, Vector2 to, float duration);
  static Tween AnchorPos(RectTarget* target, Vector2 to, float duration);
  static Tween AnchorPosX(RectTarget* target, float to, float duration);
  static Tween AnchorPosY(RectTarget* target, float to, float duration);
  /// Types `text` out from nothing: the visible characters (code points, not tag characters)
  /// appear one by one over the duration, with rich-text tags kept whole and balanced.
  static Tween Typewriter(TextTarget* target, std::string text, float duration, bool richText = true);

  /// An empty sequence, playing (from the next frame) unless paused.
  static tw::Sequence Sequence();

  /// Kills every top-level tween whose target is `target` (a GameObject, a component, or any of a
  /// widget's target interfaces: all name the same widget), completing them first when asked.
  /// Tweens inside sequences are left to their sequence. Returns how many were killed.
  template <class T>
  static int Kill(const T* target, bool complete = false) {
    return KillTarget(Key(target), complete);
  }
  /// Whether a top-level tween on `target` is playing.
  template <class T>
  static bool IsTweening(const T* target) {
    return IsTweeningTarget(Key(target));
  }
  /// Kills every tween; returns how many top-level tweens there were.
  static int KillAll(bool complete = false);

 private:
  // The address of the whole object, so that every base of a widget names the same target.
  template <class T>
  static const void* Key(const T* target) {
    if constexpr (std::is_polymorphic_v<T>) {
      return target ? dynamic_cast<const void*>(target) : nullptr;
    } else {
      return target;
    }
  }
  static int KillTarget(const void* key, bool complete);
  static bool IsTweeningTarget(const void* key);
};

}  // namespace tw
