#include "world/player.h"

#include <cmath>

#include "platform/anim/animator.h"
#include "platform/core/game_object.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/time/frame_clock.h"
#include "world/gesture_controller.h"

namespace tidewater {

void Player::SetMovementLock(std::string_view holder, bool hold) {
  if (hold) {
    lockHolders_.emplace(holder);
  } else if (auto it = lockHolders_.find(holder); it != lockHolders_.end()) {
    lockHolders_.erase(it);
  }
}

void Player::RemoveCollider() {
  if (auto* collider = GetComponent<tw::CapsuleCollider>()) collider->SetEnabled(false);
}

void Player::Start() { animator_ = GetGameObject().GetComponentInChildren<tw::Animator>(); }

void Player::Update() {
  if (animator_) animator_->SetBool("Move", isMove);
  speed = isSprinkle ? 0.75f : 1.5f;
}

void Player::FixedUpdate() {
  const GestureController* joystick = GestureController::Instance();
  if (IsGame() || !joystick || joystick->downType != DownType::Move) {
    isMove = false;
    return;
  }
  const tw::Vector3 direction{joystick->Horizontal(), 0, joystick->Vertical()};
  // Held exactly at the centre (or given nonsense), nothing changes this step.
  if (direction.SqrMagnitude() == 0 || !direction.IsFinite()) return;
  isMove = !isOnWater;

  const float step = tw::Time::DeltaTime();
  tw::Transform& t = GetTransform();
  const tw::Quaternion target = tw::Quaternion::LookRotation(direction.Normalized());
  t.SetRotation(NlerpTowards(t.Rotation(), target, 10 * step));

  const tw::Vector3 delta = t.Forward() * (5 * speed * speedUp * step);
  if (auto* mover = GetComponent<tw::CharacterMover>()) {
    mover->Move(delta);
  } else {
    t.Translate(delta);
  }
}

tw::Quaternion Player::NlerpTowards(tw::Quaternion from, tw::Quaternion to, float t) {
  t = std::fmin(std::fmax(t, 0.0f), 1.0f);
  // Take the short way round.
  if (tw::Quaternion::Dot(from, to) < 0) to = {-to.x, -to.y, -to.z, -to.w};
  return tw::Quaternion{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t,
                        from.w + (to.w - from.w) * t}
      .Normalized();
}

}  // namespace tidewater
