#pragma once
// A sphere volume around `center`; its radius grows with the largest axis of the lossy scale.

#include "platform/physics/collider.h"

namespace tw {

class SphereCollider final : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float radius, Vector3 center = {}) : radius_(radius) { SetCenter(center); }

  float Radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }

 private:
  WorldShape ShapeAt(const WorldPose& pose) const override;
  float ReachAt(const WorldPose& pose) const override;

  float radius_ = 0.5f;
};

}  // namespace tw
