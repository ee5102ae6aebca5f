/*
 * Turns finger events and held keys into one knob offset and a press state. Touches arrive either
 * on the knob or on the area around it, and both routes share the knob's steering pointer, so one
 * finger owns the stick at a time. Keys are polled in Update and act only while no finger owns it.
 * Each route ends in PlaceKnob or Centre, which move the knob and then reread its local position.
 * Where the base moves too, it moves before the knob is centred, because the knob is its child.
 */
#include "world/gesture_controller.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_transform.h"

namespace tidewater {
namespace {

tw::GameObject* Base(const GestureController& knob) { return knob.GetGameObject().Parent(); }

// Pixels per interface unit of the knob's canvas, so the radius holds whatever the screen size.
float PixelsPerUnit(const tw::GameObject& object) {
  // A canvas scaled to zero would shrink the radius to nothing, so it counts as scale 1.
  const float scale = object.GetTransform().LossyScale().x;
  return scale > 0 ? scale : 1.0f;
}

}  // namespace

tw::Vector2 KeyboardDirection() {
  const auto held = [](const char* letter, const char* arrow) {
    return tw::Input::GetKey(letter) || tw::Input::GetKey(arrow);
  };
  const tw::Vector2 d{static_cast<float>(held("d", "right")) - static_cast<float>(held("a", "left")),
                      static_cast<float>(held("w", "up")) - static_cast<float>(held("s", "down"))};
  // W with D gives (1, 1), length 1.41, scaled to about (0.71, 0.71). The zero test keeps idle
  // keys from dividing by zero.
  const float length = d.Magnitude();
  return length > 0 ? d * (1.0f / length) : tw::Vector2{};
}

// Takes the base's place in the scene as the rest place, and half its width as the radius. Without
// a RectTransform the default radius stays.
void GestureController::Start() {
  downType = DownType::Up;
  if (tw::GameObject* base = Base(*this)) {
    moveBackPos = {base->GetTransform().Position().x, base->GetTransform().Position().y};
    if (const auto* rect = base->GetComponent<tw::RectTransform>()) maxRadius = rect->Rect().Size().x / 2;
  }
}

void GestureController::Update() {
  SteerByKeys(KeyboardDirection());
  ReadOffset();
}

void GestureController::ReadOffset() {
  const tw::Vector3 local = GetTransform().LocalPosition();
  horizontal = local.x;
  vertical = local.y;
}

void GestureController::PlaceKnob(tw::Vector2 origin, tw::Vector2 pointer) {
  const tw::Vector2 d = pointer - origin;
  const float length = d.Magnitude();
  // Limits are compared in pixels: with maxRadius 100 and scale 2 the radius is 200, so a pointer
  // 500 away is scaled by 200/500 and one 50 away is left as it is. A length that is not finite
  // falls to the centre.
  const float radius = maxRadius * PixelsPerUnit(GetGameObject());
  // No direction at all (the finger is back where it went down) is the centre.
  const tw::Vector2 offset =
      length > 1e-4f && std::isfinite(length) ? d * (std::min(length, radius) / length) : tw::Vector2{};
  GetTransform().SetPosition({origin.x + offset.x, origin.y + offset.y, GetTransform().Position().z});
  ReadOffset();
}

void GestureController::Centre(tw::Vector2 origin) {
  GetTransform().SetPosition({origin.x, origin.y, GetTransform().Position().z});
  // Local zero has the last word: the knob ends exactly on its base, without a rounding remainder
  // in the offset.
  GetTransform().SetLocalPosition(tw::Vector3::Zero());
  ReadOffset();
}

void GestureController::ShowBase(bool show) {
  tw::GameObject* base = Base(*this);
  if (auto* group = base ? base->GetComponent<tw::OpacityGroup>() : nullptr) group->SetAlpha(show ? 1.0f : 0.0f);
}

// -1 means nobody steers. The holder may claim again and still gets true; a second finger gets
// false.
bool GestureController::Claims(int pointerId) {
  if (steeringPointer_ == -1) steeringPointer_ = pointerId;
  return steeringPointer_ == pointerId;
}

void GestureController::Release(int pointerId) {
  if (steeringPointer_ == pointerId) steeringPointer_ = -1;
}

void GestureController::LetGo() {
  // The finger may still be down; its later drags fail Steers until a new press claims the stick.
  steeringPointer_ = -1;
  keysSteer_ = false;
  downType = DownType::Up;
  if (tw::GameObject* base = Base(*this)) {
    const tw::Vector3 at = base->GetTransform().Position();
    base->GetTransform().SetPosition({moveBackPos.x, moveBackPos.y, at.z});
  }
  Centre(moveBackPos);
  ShowBase(false);
}

void GestureController::SteerByKeys(tw::Vector2 direction) {
  if (steeringPointer_ != -1) return;
  tw::GameObject* base = Base(*this);
  const tw::Vector3 at = base ? base->GetTransform().Position() : GetTransform().Position();
  const tw::Vector2 origin{at.x, at.y};
  if (direction.SqrMagnitude() == 0) {
    // Centres once, on the frame the keys are let go, and leaves an idle knob alone after that.
    if (!keysSteer_) return;
    keysSteer_ = false;
    downType = DownType::Up;
    Centre(origin);
    return;
  }
  // Tested after the release branch, so keys let go while drags are ignored still centre the knob.
  if (isClickUp) return;
  keysSteer_ = true;
  downType = DownType::Move;
  // From the base where it stands: a finger's drag would start there too, and the offset comes
  // out as the full radius in the keys' direction.
  PlaceKnob(origin, origin + direction * (maxRadius * PixelsPerUnit(GetGameObject())));
}

void GestureController::OnPointerDown(const tw::PointerEventData& event) {
  if (!Claims(event.pointerId)) return;
  ShowBase(true);
  downType = DownType::Down;
}

void GestureController::OnDrag(const tw::PointerEventData& event) {
  if (isClickUp || !Steers(event.pointerId)) return;
  downType = DownType::Move;
  PlaceKnob(moveBackPos, event.position);
}

void GestureController::OnEndDrag(const tw::PointerEventData& event) {
  if (!MayEndDrag(event.pointerId)) return;
  downType = DownType::Up;
  Centre(moveBackPos);
}

void GestureController::OnPointerUp(const tw::PointerEventData& event) {
  if (!Steers(event.pointerId)) return;
  ShowBase(false);
  downType = DownType::Up;
  Release(event.pointerId);
}

void GestureBaseController::OnPointerDown(const tw::PointerEventData& event) {
  if (!drag || !drag->Claims(event.pointerId)) return;
  drag->ShowBase(true);
  drag->downType = DownType::Down;
  nowPos = event.position;
  if (gesture) gesture->GetTransform().SetPosition({nowPos.x, nowPos.y, gesture->GetTransform().Position().z});
  // Needs the base already under the finger, since Centre puts the knob on its parent.
  drag->Centre(nowPos);
}

void GestureBaseController::OnDrag(const tw::PointerEventData& event) {
  if (!drag || drag->isClickUp || !drag->Steers(event.pointerId)) return;
  drag->downType = DownType::Move;
  drag->PlaceKnob(nowPos, event.position);
}

void GestureBaseController::OnEndDrag(const tw::PointerEventData& event) {
  if (!drag || !drag->MayEndDrag(event.pointerId)) return;
  drag->downType = DownType::Up;
  // The base may already be back at rest by now; Centre finishes in local coordinates, so the old
  // press point does not pull the knob off it.
  drag->Centre(nowPos);
}

void GestureBaseController::OnPointerUp(const tw::PointerEventData& event) {
  if (!drag || !drag->Steers(event.pointerId)) return;
  drag->ShowBase(false);
  drag->downType = DownType::Up;
  const tw::Vector2 rest = drag->MoveBackPos();
  if (gesture) gesture->GetTransform().SetPosition({rest.x, rest.y, gesture->GetTransform().Position().z});
  drag->Centre(rest);
  drag->Release(event.pointerId);
}

}  // namespace tidewater
