#include "meta/animated_dialog.h"

#include <utility>

#include "meta/dialog_dim.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/ui_image.h"
#include "services/audio_manager.h"
#include "world/player.h"

namespace tidewater {
namespace {
void PlayClick() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickAudio();
}
}  // namespace

AnimatedDialog::AnimatedDialog(tw::GameObject* root, std::string lockHolder)
    : root_(root), lockHolder_(std::move(lockHolder)) {
  if (!root_) return;
  backdrop_ = root_->GetComponent<tw::UiImage>();
  content_ = root_->FindChild(kContent);
  // The backdrop's fade is kept as the dialog's own state; the canvas's one dim layer draws it.
  if (backdrop_) DialogBackdrop::On(root_)->SetOpenFlag(false);
  if (!backdrop_ || !content_) {
    tw::Log::Warning("Dialog '", root_->Name(), "' needs a backdrop image and a \"Content\" child");
  }
}

void AnimatedDialog::Build() {
  built_ = true;
  if (!backdrop_ || !content_) return;
  backdrop_->SetColor(tw::Color(0, 0, 0, 0));
  content_->GetTransform().SetLocalScale(tw::Vector3::Zero());
  sequence_ = tw::Tweens::Sequence();
  // The fade keeps the dialog's time: it decides when the closed end is reached. The panel's
  // scale has a tween of its own, so closing can be quicker than opening.
  sequence_.Insert(0, tw::Tweens::Fade(backdrop_, kFadeValue, kShowTime).SetEase(tw::Ease::Linear));
  sequence_.SetAutoKill(false).Pause();
  sequence_.OnRewind([this] {
    backdrop_->SetRaycastTarget(false);
    if (onClosed_) onClosed_();
  });
}

void AnimatedDialog::Spring(float to, float seconds, tw::Ease ease) {
  if (!content_) return;
  // From wherever the panel stands, so a turn mid-way has no jump.
  scale_.Kill();
  scale_ = tw::Tweens::Scale(content_, to, seconds).SetEase(ease);
}

void AnimatedDialog::SetLock(bool hold) const {
  if (lockHolder_.empty()) return;
  if (Player* player = Player::Instance()) player->SetMovementLock(lockHolder_, hold);
}

void AnimatedDialog::Show() {
  if (!built_) Build();
  open_ = true;
  if (backdrop_) DialogBackdrop::On(root_)->SetOpenFlag(true);
  SetLock(true);
  if (backdrop_) backdrop_->SetRaycastTarget(true);
  sequence_.PlayForward();
  Spring(1, kShowTime, tw::Ease::OutBack);
  PlayClick();
}

void DialogSpring::OnEnable() {
  GetTransform().SetLocalScale(tw::Vector3::Zero());
  spring_ = tw::Tweens::Scale(&GetGameObject(), 1.0f, AnimatedDialog::kShowTime).SetEase(tw::Ease::OutBack);
}

void DialogSpring::OnDisable() {
  // Shown again later, it springs from nothing again; left at rest meanwhile.
  spring_.Kill();
  GetTransform().SetLocalScale(tw::Vector3::One());
}

void AnimatedDialog::Hide() {
  // Given back at the hide, not when the closed end is reached: a hide in the same frame as the
  // show has no closing to wait for, and the lock must never outlive the dialog's last hide.
  SetLock(false);
  open_ = false;
  if (backdrop_) DialogBackdrop::On(root_)->SetOpenFlag(false);
  if (built_) {
    sequence_.PlayBackwards();
    Spring(0, kCloseTime, tw::Ease::InBack);
  }
  PlayClick();
}

}  // namespace tidewater
