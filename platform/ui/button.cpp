#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/opacity_group.h"

namespace tw {

void Button::SetInteractable(bool interactable) {
  interactable_ = interactable;
  if (!interactable) Release();
  ApplyTint();
}

bool Button::IsInteractableInHierarchy() const {
  return interactable_ && OpacityGroup::InteractableAt(GetGameObject());
}

void Button::Click() {
  if (IsActiveAndEnabled() && IsInteractableInHierarchy()) onClick_.Raise();
}

void Button::OnPointerDown(const PointerEventData&) {
  // A second finger on a held button must not take the shrunk scale for the resting one.
  if (pressed_ || !IsInteractableInHierarchy()) return;
  pressed_ = true;
  if (pressedScale_ != 1) {
    Transform& t = GetTransform();
    restScale_ = t.LocalScale();
    t.SetLocalScale(restScale_ * pressedScale_);
  }
  ApplyTint();
}

void Button::OnPointerUp(const PointerEventData&) { Release(); }

void Button::OnPointerClick(const PointerEventData&) { Click(); }

void Button::Release() {
  if (!pressed_) return;
  pressed_ = false;
  if (pressedScale_ != 1) GetTransform().SetLocalScale(restScale_);
  ApplyTint();
}

void Button::SetTintFor(bool interactable) {
  Graphic* graphic = GetComponent<Graphic>();
  if (!graphic) return;
  if (!interactable) {
    graphic->SetTint(disabledTint_);
  } else {
    graphic->SetTint(pressed_ ? pressedTint_ : normalTint_);
  }
}

void Button::TintForDrawing(bool groupsInteractable) {
  // A group may switch the button off mid-press without telling it; the press look ends here.
  if (pressed_ && !(interactable_ && groupsInteractable)) Release();
  SetTintFor(interactable_ && groupsInteractable);
}

void Button::OnDisable() { Release(); }

}  // namespace tw
