/*
 * Turns a posed capsule into a world segment with a radius, and gives its reach from the centre.
 */
#include "platform/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace tw {

WorldShape CapsuleCollider::ShapeAt(const WorldPose& pose) const {
  const float radius = std::fabs(radius_) * std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.z));
  const float height = std::fabs(height_ * pose.scale.y);
  // Half the distance between cap centres: height 2 and radius 0.5 give 0.5, while a height below
  // the diameter gives 0, a sphere.
  const float half = std::max(0.0f, height * 0.5f - radius);
  const Vector3 centre = pose.TransformPoint(Center());
  const Vector3 up = (pose.rotation * Vector3::Up()).Normalized();
  return WorldShape::Capsule(centre - up * half, centre + up * half, radius);
}

float CapsuleCollider::ReachAt(const WorldPose& pose) const {
  const float radius = std::fabs(radius_) * std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.z));
  return std::max(radius, std::fabs(height_ * pose.scale.y) * 0.5f);
}

}  // namespace tw
