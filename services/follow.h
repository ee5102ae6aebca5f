#pragma once
// Keeps its object at a fixed offset from a target, after every frame's updates, and glides to
// a new target when one is given through SetTarTrans.

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/tween/tween.h"

namespace tw {
class GameObject;
}

namespace tidewater {

class Follow : public tw::Component {
 public:
  static constexpr float kGlideSeconds = 0.4f;

  /// The followed object; setting it directly jumps there on the next LateUpdate. A Ref, as
  /// tourists and other targets may be freed while followed.
  tw::Ref<tw::GameObject> tarTrans;
  /// While false, the object stays where it is (a glide still runs).
  bool isLookAt = true;
  tw::Vector3 followOffset;

  tw::GameObject* TarTrans() const { return tarTrans.Get(); }
  /// Moves to newTarget + followOffset over kGlideSeconds (linear, scaled time), reaching the
  /// target even if it moves meanwhile, and follows it from then on. nullptr stops following; a
  /// target freed during the glide leaves the object where it got to, following nothing.
  void SetTarTrans(tw::GameObject* newTarget);
  /// A glide to a new target is under way.
  bool IsGliding() const { return gliding_; }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  tw::Ref<tw::GameObject> glideTarget_;
  tw::Vector3 glideFrom_;
  float glideProgress_ = 0;
  bool gliding_ = false;
  tw::Tween glide_;
};

}  // namespace tidewater
