#pragma once
// A box volume: `size` along the object's local axes around `center`, scaled by the object's
// lossy scale and turned with it.

#include "platform/physics/collider.h"

namespace tw {

class BoxCollider final : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(Vector3 size, Vector3 center = {}) : size_(size) { SetCenter(center); }

  Vector3 Size() const { return size_; }
  void SetSize(Vector3 size) {
    size_ = size;
    ShapeChanged();
  }

 private:
  WorldShape ShapeAt(const WorldPose& pose) const override;
  float ReachAt(const WorldPose& pose) const override;

  Vector3 size_ = Vector3::One();
};

}  // namespace tw
