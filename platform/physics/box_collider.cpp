/*
 * Builds the box's world shape from halved, scaled extents; its reach is the half diagonal, which
 * rotation cannot change.
 */
#include "platform/physics/box_collider.h"

#include <cmath>

namespace tw {

WorldShape BoxCollider::ShapeAt(const WorldPose& pose) const {
  return WorldShape::Box(pose.TransformPoint(Center()), pose.rotation, Vector3::Scale(size_, pose.scale) * 0.5f);
}

float BoxCollider::ReachAt(const WorldPose& pose) const {
  return (Vector3::Scale(size_, pose.scale) * 0.5f).Magnitude();
}

}  // namespace tw
