#pragma once
// A body the physics step moves: with gravity it falls, and its solid volumes (on its object and
// below it) stop on the solids they meet, losing the part of the velocity that pointed into
// them. There is no rotation, bounce or friction: a released object drops and comes to rest.
// A kinematic body is never moved by the step; whoever owns it moves its transform.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace tw {

class Rigidbody final : public Component {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other)
      : Component(other),
        velocity_(other.velocity_),
        useGravity_(other.useGravity_),
        isKinematic_(other.isKinematic_) {}

  Vector3 Velocity() const { return velocity_; }
  void SetVelocity(Vector3 velocity) { velocity_ = velocity; }
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity) { useGravity_ = useGravity; }
  bool IsKinematic() const { return isKinematic_; }
  /// Turning kinematic keeps the velocity for when the body is released again.
  void SetIsKinematic(bool isKinematic) { isKinematic_ = isKinematic; }
  /// Whether the last step ended with a solid holding the body up.
  bool IsGrounded() const { return grounded_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;

  Vector3 velocity_;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  bool grounded_ = false;
  int registryIndex_ = -1;
};

}  // namespace tw
