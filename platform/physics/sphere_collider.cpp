/*
 * Places a sphere in the world, using scale magnitudes so that radius 0.5 under scale (1, -3, 2)
 * becomes 1.5.
 */
#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace tw {

WorldShape SphereCollider::ShapeAt(const WorldPose& pose) const {
  const float scale = std::max({std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)});
  return WorldShape::Sphere(pose.TransformPoint(Center()), std::fabs(radius_) * scale);
}

// Must equal the radius ShapeAt builds, so change both together.
float SphereCollider::ReachAt(const WorldPose& pose) const {
  return std::fabs(radius_) * std::max({std::fabs(pose.scale.x), std::fabs(pose.scale.y), std::fabs(pose.scale.z)});
}

}  // namespace tw
