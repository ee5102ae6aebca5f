#pragma once
// A capsule volume standing along the object's local y axis: `height` from end to end (caps
// included; never less than the diameter) and `radius` around `center`. The height follows the
// y scale, the radius the larger of the x and z scales.

#include "platform/physics/collider.h"

namespace tw {

class CapsuleCollider final : public Collider {
 public:
  CapsuleCollider() = default;
  CapsuleCollider(float radius, float height, Vector3 center = {}) : radius_(radius), height_(height) {
    SetCenter(center);
  }

  float Radius() const { return radius_; }
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }
  float Height() const { return height_; }
  void SetHeight(float height) {
    height_ = height;
    ShapeChanged();
  }

 private:
  WorldShape ShapeAt(const WorldPose& pose) const override;
  float ReachAt(const WorldPose& pose) const override;

  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace tw
