/*
 * Computes a virtual camera's pose and moves its small follow and look-at rig. Enabling takes a
 * new activation number, joins the camera system's list and asks for a snap, which the next
 * UpdateRig uses up. Disabling or destroying leaves the list.
 */
#include "platform/camera/virtual_camera.h"

#include <cmath>

#include "platform/camera/virtual_camera_system.h"

namespace tw {

CameraPose CameraPose::Interpolate(const CameraPose& from, const CameraPose& to, float t) {
  return {Vector3::Lerp(from.position, to.position, t), Quaternion::Slerp(from.rotation, to.rotation, t),
          Mathf::Lerp(from.fieldOfView, to.fieldOfView, t)};
}

CameraPose VirtualCamera::Pose() const {
  const Transform& t = GetTransform();
  return {t.Position(), t.Rotation(), fieldOfView_};
}

void VirtualCamera::UpdateRig(float deltaTime) {
  Transform& t = GetTransform();
  if (GameObject* target = follow_.Get()) {
    const Vector3 wanted = target->GetTransform().Position() + followOffset_;
    if (snapRig_ || followDamping_ <= 0) {
      t.SetPosition(wanted);
    } else if (deltaTime > 0) {
      // Frame-rate independent: the share of the gap closed depends only on elapsed time.
      const float closed = 1 - std::exp(-deltaTime / followDamping_);
      // With damping 0.5, one step of 0.5 s closes 63% of the gap; two steps of 0.25 s close 39%
      // each and also leave 37%.
      t.SetPosition(Vector3::LerpUnclamped(t.Position(), wanted, closed));
    }
  }
  // Runs after the move so the camera turns from its new position. A target closer than about
  // 0.00001 units gives no usable direction, so the old rotation stays.
  if (GameObject* target = lookAt_.Get()) {
    const Vector3 towards = target->GetTransform().Position() - t.Position();
    if (towards.SqrMagnitude() > 1e-10f) t.SetRotation(Quaternion::LookRotation(towards));
  }
  // Cleared even without a follow target, so one set later is approached with damping.
  snapRig_ = false;
}

void VirtualCamera::OnEnable() {
  if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) {
    activationOrder_ = system->NextActivation();
    system->Add(*this);
  }
  // A camera switched on shows its targets where they are, not where it last saw them.
  snapRig_ = true;
}

void VirtualCamera::OnDisable() {
  if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) system->Remove(*this);
}

// Removing a camera that OnDisable already took out does nothing.
void VirtualCamera::OnDestroy() {
  if (VirtualCameraSystem* system = VirtualCameraSystem::Find()) system->Remove(*this);
}

}  // namespace tw
