#pragma once
// A placement the rendering camera can take: a pose (its object's world position and rotation),
// a field of view and a priority. Among the live ones (object active, component enabled) the one
// with the highest priority drives every CameraBrain; equal priorities go to the one activated
// last, as switching a camera on is meant to show it. It can carry its own small rig: follow a
// target at an offset (optionally damped) and look at a target, updated after every LateUpdate.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace tw {

/// Where a camera is and how wide it sees; what brains blend between.
struct CameraPose {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60;

  /// Position and field of view linearly, rotation along the shortest arc; t is clamped to 0..1.
  static CameraPose Interpolate(const CameraPose& from, const CameraPose& to, float t);
};

class VirtualCamera : public Component {
 public:
  /// Named so it cannot be mistaken for the start-up Priority() every component has.
  int CameraPriority() const { return cameraPriority_; }
  /// Takes effect at the next LateUpdate; raising a priority does not count as an activation.
  void SetCameraPriority(int priority) { cameraPriority_ = priority; }
  /// Vertical field of view in degrees the rendering camera takes from this one.
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

  /// Object active and component enabled: it takes part in the choice.
  bool IsLive() const { return IsActiveAndEnabled(); }
  /// Grows with every activation (enabling the component or activating its object), for ties.
  uint64_t ActivationOrder() const { return activationOrder_; }
  /// The pose a brain driven by this camera shows now.
  CameraPose Pose() const;

  /// The object to stay at FollowOffset() from (nullptr: no following; the pose is left alone).
  GameObject* Follow() const { return follow_.Get(); }
  void SetFollow(GameObject* target) { follow_ = target; }
  /// World-space offset from the follow target's position.
  Vector3 FollowOffset() const { return followOffset_; }
  void SetFollowOffset(Vector3 offset) { followOffset_ = offset; }
  /// Seconds of game time in which the rig closes about two thirds of the gap to its target
  /// position (0: it sits exactly on it). The first update after an activation always snaps.
  float FollowDamping() const { return followDamping_; }
  void SetFollowDamping(float seconds) { followDamping_ = seconds; }
  /// The object to turn towards (nullptr: the rotation is left alone).
  GameObject* LookAt() const { return lookAt_.Get(); }
  void SetLookAt(GameObject* target) { lookAt_ = target; }

  /// Moves the rig by `deltaTime` seconds towards its targets. The engine calls it after every
  /// LateUpdate for live cameras; call it yourself only to place a camera at once.
  void UpdateRig(float deltaTime);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int cameraPriority_ = 10;
  float fieldOfView_ = 60;
  Ref<GameObject> follow_;
  Vector3 followOffset_;
  float followDamping_ = 0;
  Ref<GameObject> lookAt_;
  uint64_t activationOrder_ = 0;
  bool snapRig_ = true;
};

}  // namespace tw
