#pragma once
// Position, rotation and scale of a GameObject relative to its parent, with world-space views.
// World values are composed from the parent chain when first read and kept until this transform
// or an ancestor changes (or the object moves to another parent), so reads are cheap and current.

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace tw {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& GetGameObject() const { return *owner_; }
  /// The parent's transform, or nullptr for a root object.
  Transform* Parent() const;

  /// A number that changes whenever this transform's world pose may have changed: on a change of
  /// its local pose, an ancestor's or its parent. Equal stamps taken after reading the world pose
  /// mean the pose is still the one read (lets a cache of world poses skip unchanged ones).
  std::uint64_t PoseStamp() const { return stamp_; }

  Vector3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    MarkStale();
  }
  Quaternion LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quaternion q) {
    localRotation_ = q.Normalized();
    MarkStale();
  }
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 s) {
    localScale_ = s;
    MarkStale();
  }
  Vector3 LocalEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) {
    localRotation_ = Quaternion::Euler(e);
    MarkStale();
  }

  /// The local position carried through every ancestor's TransformPoint in turn.
  Vector3 Position() const {
    if (state_ != State::Current) RefreshPosition();
    return position_;
  }
  void SetPosition(Vector3 world);
  Quaternion Rotation() const { return World().rotation; }
  void SetRotation(Quaternion world);
  Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
  /// Product of the scales down the chain (exact only without rotated non-uniform parents).
  Vector3 LossyScale() const { return World().scale; }
  /// The world position as the parent's world pose places it: the parent's ComposedPosition plus
  /// its Rotation applied to its LossyScale times the local position. Equal to Position() up to
  /// float rounding; for code that composes whole poses (physics shapes) and must round as they do.
  Vector3 ComposedPosition() const { return World().composedPosition; }

  Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
  Vector3 Right() const { return Rotation() * Vector3::Right(); }
  Vector3 Up() const { return Rotation() * Vector3::Up(); }

  /// A point in this transform's local space, in world space.
  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return Rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const { return Rotation().Inverse() * world; }

  void Translate(Vector3 worldDelta) { SetPosition(Position() + worldDelta); }
  /// Turns the forward axis towards a world point.
  void LookAt(Vector3 worldTarget, Vector3 up = Vector3::Up());

  /// Copies the local pose of another transform (used when objects are copied).
  void CopyLocalPose(const Transform& other);

 private:
  friend class GameObject;

  // Position is kept apart because it is the one value not composed from the parent's kept ones
  // (it walks the chain), so reading a rotation never pays for it.
  enum class State : unsigned char { Stale, PositionStale, Current };
  struct WorldValues {
    Quaternion rotation;
    Vector3 scale;
    Vector3 composedPosition;
  };

  const WorldValues& World() const {
    if (state_ == State::Stale) Refresh();
    return world_;
  }
  void Refresh() const;
  void RefreshPosition() const;
  /// Forgets the world values of this transform and its descendants; called on every change of the
  /// local pose or of the parent.
  void MarkStale() {
    if (state_ != State::Stale) MarkSubtreeStale();
  }
  void MarkSubtreeStale();
  static std::uint64_t NextStamp();

  GameObject* owner_;
  Vector3 localPosition_;
  Quaternion localRotation_;
  Vector3 localScale_ = Vector3::One();
  // A stale transform has only stale descendants, because a refresh refreshes the ancestors
  // first; so marking can stop at the first transform that is already stale.
  mutable State state_ = State::Stale;
  std::uint64_t stamp_ = NextStamp();
  mutable WorldValues world_;
  mutable Vector3 position_;
};

}  // namespace tw
