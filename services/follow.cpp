#include "services/follow.h"

#include "platform/core/game_object.h"
#include "platform/tween/tweens.h"

namespace tidewater {

void Follow::SetTarTrans(tw::GameObject* newTarget) {
  glide_.Kill();
  gliding_ = false;
  if (!newTarget) {
    tarTrans.Reset();
    return;
  }
  // The glide is driven from LateUpdate rather than by moving the object in the tween: the
  // follow step runs after the tweens and would otherwise pin the object to the old target.
  glideTarget_ = newTarget;
  glideFrom_ = GetTransform().Position();
  glideProgress_ = 0;
  gliding_ = true;
  glide_ =
      tw::Tweens::To([this] { return glideProgress_; }, [this](float p) { glideProgress_ = p; }, 1.0f, kGlideSeconds)
          .SetEase(tw::Ease::Linear)
          .SetTarget(this)
          .OnComplete([this] {
            gliding_ = false;
            tarTrans = glideTarget_;
            if (tw::GameObject* target = tarTrans.Get()) {
              GetTransform().SetPosition(target->GetTransform().Position() + followOffset);
            }
          });
}

void Follow::LateUpdate() {
  if (gliding_) {
    tw::GameObject* target = glideTarget_.Get();
    if (!target) {
      // The new target vanished mid-way: stay where the glide got to rather than swing back to
      // the target it was leaving.
      glide_.Kill();
      gliding_ = false;
      tarTrans.Reset();
      return;
    }
    GetTransform().SetPosition(
        tw::Vector3::Lerp(glideFrom_, target->GetTransform().Position() + followOffset, glideProgress_));
    return;
  }
  if (!isLookAt) return;
  if (tw::GameObject* target = tarTrans.Get()) {
    GetTransform().SetPosition(target->GetTransform().Position() + followOffset);
  }
}

void Follow::OnDestroy() { glide_.Kill(); }

}  // namespace tidewater
