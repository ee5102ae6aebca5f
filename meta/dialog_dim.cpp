#include "meta/dialog_dim.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/time/frame_clock.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace tidewater {

DialogBackdrop* DialogBackdrop::On(tw::GameObject* root) {
  if (auto* backdrop = root->GetComponent<DialogBackdrop>()) return backdrop;
  auto* image = root->GetComponent<tw::UiImage>();
  if (!image) image = root->AddComponent<tw::UiImage>();
  image->SetDrawn(false);
  auto* backdrop = root->AddComponent<DialogBackdrop>();
  backdrop->image_ = image;
  // Whatever canvas holds dialogs has the dim that draws for them.
  if (tw::GameObject* canvas = root->Parent(); canvas && !canvas->GetComponent<DialogDim>()) {
    canvas->AddComponent<DialogDim>();
  }
  return backdrop;
}

bool DialogBackdrop::WantsDim() const {
  if (!GetGameObject().ActiveInHierarchy()) return false;
  return driven_ ? open_ : image_ && image_->Enabled() && image_->RaycastTarget();
}

void DialogBackdrop::OnPointerClick(const tw::PointerEventData& event) {
  // Taps on the panel bubble up to here too; only the shade around it counts.
  if (onTap_ && event.pressed == &GetGameObject()) onTap_();
}

void DialogDim::Awake() {
  shade_ = GetGameObject().CreateChild(kName);
  shade_->AddComponent<tw::RectTransform>()->SetStretch();
  shadeImage_ = shade_->AddComponent<tw::UiImage>();
  shadeImage_->SetColor(tw::Color(0, 0, 0, 0));
  shadeImage_->SetRaycastTarget(false);
  shade_->SetActive(false);
}

void DialogDim::LateUpdate() {
  if (!shade_) return;
  tw::GameObject& canvas = GetGameObject();
  tw::GameObject* top = nullptr;
  for (int i = 0; i < canvas.ChildCount(); ++i) {
    tw::GameObject* child = canvas.Child(i);
    if (child == shade_) continue;
    if (const auto* backdrop = child->GetComponent<DialogBackdrop>(); backdrop && backdrop->WantsDim()) top = child;
  }
  // The look, not the game: it fades on real time, so a paused game still shows its dialogs dimmed.
  const float step = kAlpha / kFadeTime * tw::Time::UnscaledDeltaTime();
  const float target = top ? kAlpha : 0.0f;
  level_ = target > level_ ? std::min(target, level_ + step) : std::max(target, level_ - step);
  shadeImage_->SetColor(tw::Color(0, 0, 0, level_));
  // With nothing to shade it leaves the frame altogether: a clear full-screen quad still costs.
  if (const bool shading = level_ > 0; shade_->ActiveSelf() != shading) shade_->SetActive(shading);
  if (!top) return;  // fading out where it was
  const int at = top->SiblingIndex();
  const int from = shade_->SiblingIndex();
  if (from + 1 != at) shade_->SetSiblingIndex(from < at ? at - 1 : at);
}

}  // namespace tidewater
