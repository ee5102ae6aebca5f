#pragma once
// A volume on a GameObject: a trigger, which reports the volumes that come to overlap it and
// leave it again (OnTriggerEnter / OnTriggerExit on the components of both objects), or a solid,
// which rays hit and movers are kept out of. Its tag and layer are its object's. The world shape
// follows the object's transform (position, rotation, lossy scale) wherever it is read.
//
// A volume takes part while it is enabled on an active object of the running scene; see
// PhysicsWorld for when contacts begin and end.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/math/ray.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/world_shape.h"

namespace tw {

class Rigidbody;

class Collider : public Component {
 public:
  bool IsTrigger() const { return isTrigger_; }
  /// Takes effect at the next physics step (contacts with solids begin or end then).
  void SetIsTrigger(bool isTrigger) { isTrigger_ = isTrigger; }
  /// Offset of the volume's centre in the object's local space.
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
  }

  /// The object's tag and layer, read when asked (changing them needs no step).
  const std::string& Tag() const;
  bool CompareTag(std::string_view tag) const;
  int Layer() const;

  /// The volume where the transform puts it now.
  WorldShape Shape() const;
  /// World-space bounds of Shape().
  Aabb Bounds() const { return Shape().Bounds(); }
  /// The point of the volume nearest to `point` (the point itself when inside).
  Vector3 ClosestPoint(Vector3 point) const;
  /// This volume alone against a ray (enabled or not); a ray starting inside does not hit it.
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const;
  /// The body on this object or the nearest ancestor, or nullptr.
  Rigidbody* AttachedRigidbody() const;
  /// Whether the volume is in the physics world now: enabled, active, in the running scene.
  bool InWorld() const { return registryIndex_ >= 0; }

 protected:
  Collider() = default;
  // A copy is a new volume: it joins the world on its own and keeps no contacts.
  Collider(const Collider& other) : Component(other), center_(other.center_), isTrigger_(other.isTrigger_) {}

  /// Every setter of a shape's size calls this, so cached world shapes know to be rebuilt.
  void ShapeChanged() { ++shapeRevision_; }

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 private:
  friend class PhysicsWorld;
  friend class BroadPhase;
  /// The volume for the given world pose of the object.
  virtual WorldShape ShapeAt(const WorldPose& pose) const = 0;
  /// The radius of a sphere around pose.TransformPoint(Center()) that holds that volume: lets a
  /// query pass over distant volumes without building their shapes.
  virtual float ReachAt(const WorldPose& pose) const = 0;

  Vector3 center_;
  bool isTrigger_ = false;
  uint32_t worldId_ = 0;    // creation order in the world: the stable key of contacts
  int registryIndex_ = -1;  // slot in the world's list while in the world
  uint32_t shapeRevision_ = 0;
};

}  // namespace tw
