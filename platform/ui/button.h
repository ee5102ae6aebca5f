#pragma once
// A clickable element: a press and a release over it, without a drag in between, raise onClick.
// While pressed, the graphic on the same object is tinted darker and the element shrinks a little
// (both can be set per button); the press look ends with the press wherever the pointer is then,
// and when the button stops working (switched off, deactivated, an enclosing group turning it off).
// A button that is not interactable (itself or through an enclosing opacity group) ignores
// touches and shows the disabled tint. It still catches touches through its graphic.
// Its own changes tint at once; an enclosing group's are picked up when the button is drawn.

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/ui/pointer_handlers.h"

namespace tw {

class Button final : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
 public:
  /// Raised on each click, after the release; handlers may clear or refill the list.
  CallbackList<>& OnClick() { return onClick_; }

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool interactable);
  /// Interactable itself and through every enclosing opacity group.
  bool IsInteractableInHierarchy() const;
  bool IsPressed() const { return pressed_; }

  Color NormalTint() const { return normalTint_; }
  void SetNormalTint(Color tint) { normalTint_ = tint; }
  Color PressedTint() const { return pressedTint_; }
  void SetPressedTint(Color tint) { pressedTint_ = tint; }
  Color DisabledTint() const { return disabledTint_; }
  void SetDisabledTint(Color tint) { disabledTint_ = tint; }
  /// Scale factor while pressed (1: no scale feedback).
  float PressedScale() const { return pressedScale_; }
  void SetPressedScale(float scale) { pressedScale_ = scale; }

  /// Raises onClick as a click would, if the button is interactable (scripted taps use it).
  void Click();

  void OnPointerDown(const PointerEventData& event) override;
  void OnPointerUp(const PointerEventData& event) override;
  void OnPointerClick(const PointerEventData& event) override;

  /// Called by the drawing walk before the graphic fills its mesh, with whether every enclosing
  /// opacity group lets buttons work (the walk knows it without looking up the tree).
  void TintForDrawing(bool groupsInteractable);

 protected:
  void OnDisable() override;

 private:
  void Release();
  void ApplyTint() { SetTintFor(IsInteractableInHierarchy()); }
  void SetTintFor(bool interactable);

  CallbackList<> onClick_;
  bool interactable_ = true;
  bool pressed_ = false;
  Vector3 restScale_{1, 1, 1};
  Color normalTint_ = Color::White();
  Color pressedTint_ = Color::FromBytes(206, 192, 178);  // a warm shade, as if pushed into its shadow
  Color disabledTint_ = Color::FromBytes(200, 200, 200, 128);
  float pressedScale_ = 0.94f;
};

}  // namespace tw
