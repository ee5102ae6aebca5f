#include "platform/core/transform.h"

#include <atomic>

#include "platform/core/game_object.h"

namespace tw {
namespace {
Vector3 DivideSafe(Vector3 v, Vector3 s) {
  auto d = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

Transform* Transform::Parent() const {
  GameObject* p = owner_->Parent();
  return p ? &p->GetTransform() : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Carried through each parent's pose in turn rather than through one kept world matrix: a
  // composed matrix would round differently, and UI corners, hit tests and every Position are
  // built on exactly these values.
  Vector3 p = local;
  for (const Transform* t = this; t; t = t->Parent()) {
    p = t->localPosition_ + t->localRotation_ * Vector3::Scale(t->localScale_, p);
  }
  return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* parent = Parent();
  const Vector3 inParent = parent ? parent->InverseTransformPoint(world) : world;
  return DivideSafe(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

void Transform::SetPosition(Vector3 world) {
  const Transform* parent = Parent();
  localPosition_ = parent ? parent->InverseTransformPoint(world) : world;
  MarkStale();
}

void Transform::SetRotation(Quaternion world) {
  const Transform* parent = Parent();
  localRotation_ = (parent ? parent->Rotation().Inverse() * world : world).Normalized();
  MarkStale();
}

void Transform::Refresh() const {
  const Transform* parent = Parent();
  if (!parent) {
    world_ = {localRotation_, localScale_, localPosition_};
  } else {
    // Each value is composed exactly as it was before it was kept, so that keeping it rounds
    // nothing differently.
    const WorldValues& up = parent->World();
    world_.rotation = up.rotation * localRotation_;
    world_.scale = Vector3::Scale(up.scale, localScale_);
    world_.composedPosition = up.composedPosition + up.rotation * Vector3::Scale(up.scale, localPosition_);
  }
  state_ = State::PositionStale;
}

void Transform::RefreshPosition() const {
  if (state_ == State::Stale) Refresh();
  const Transform* parent = Parent();
  position_ = parent ? parent->TransformPoint(localPosition_) : localPosition_;
  state_ = State::Current;
}

std::uint64_t Transform::NextStamp() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void Transform::MarkSubtreeStale() {
  // Only a current transform turns stale here; one already stale has not been read since its
  // last change, so its stamp already differs from any taken after a read.
  state_ = State::Stale;
  stamp_ = NextStamp();
  for (int i = 0, n = owner_->ChildCount(); i < n; ++i) owner_->Child(i)->GetTransform().MarkStale();
}

void Transform::LookAt(Vector3 worldTarget, Vector3 up) {
  const Vector3 d = worldTarget - Position();
  if (d.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(d, up));
}

void Transform::CopyLocalPose(const Transform& other) {
  localPosition_ = other.localPosition_;
  localRotation_ = other.localRotation_;
  localScale_ = other.localScale_;
  MarkStale();
}

}  // namespace tw
