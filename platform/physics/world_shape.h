#pragma once
// A volume placed in the world, and the narrow-phase tests between volumes, rays and points that
// triggers, ray casts, overlap queries and push-out are built on. A sphere is a capsule whose
// segment has zero length, so every test handles two kinds: oriented boxes and capsules.

#include <cstdint>

#include "platform/math/quaternion.h"
#include "platform/math/vector.h"

namespace tw {

class Transform;

/// An axis-aligned box in world space.
struct Aabb {
  Vector3 min;
  Vector3 max;

  Vector3 Center() const { return (min + max) * 0.5f; }
  Vector3 Size() const { return max - min; }
  Vector3 Extents() const { return (max - min) * 0.5f; }
  /// Whether the interiors meet (boxes that only touch do not).
  bool Intersects(const Aabb& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
           o.min.z < max.z;
  }
  bool Contains(Vector3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
  Aabb Expanded(float margin) const { return {min - Vector3::One() * margin, max + Vector3::One() * margin}; }
  /// This box stretched to also cover itself moved by `delta`.
  Aabb Swept(Vector3 delta) const;
  /// The smallest box holding both.
  Aabb Merged(const Aabb& o) const;
};

/// Position, rotation and lossy scale of a transform in world space, each pose composed from its
/// parent's (as exact as Transform::LossyScale: rotated non-uniform parents are approximated).
struct WorldPose {
  Vector3 position;
  Quaternion rotation;
  Vector3 scale = Vector3::One();

  static WorldPose Of(const Transform& transform);
  /// A point of the transform's local space in world space.
  Vector3 TransformPoint(Vector3 local) const { return position + rotation * Vector3::Scale(scale, local); }
};

enum class ShapeKind : uint8_t { Box, Capsule };

struct WorldShape {
  ShapeKind kind = ShapeKind::Capsule;
  Vector3 center;  // the box centre, or the middle of the capsule's segment
  Vector3 axes[3] = {Vector3::Right(), Vector3::Up(), Vector3::Forward()};  // box: unit local axes
  Vector3 halfExtents;                                                      // box: half the size along each local axis
  Vector3 a, b;      // capsule: the segment's ends (equal for a sphere)
  float radius = 0;  // capsule

  /// A box of `halfExtents` (made non-negative) turned by `rotation` around `center`.
  static WorldShape Box(Vector3 center, Quaternion rotation, Vector3 halfExtents);
  /// The points within `radius` of the segment from a to b.
  static WorldShape Capsule(Vector3 a, Vector3 b, float radius);
  static WorldShape Sphere(Vector3 center, float radius) { return Capsule(center, center, radius); }

  /// The smallest axis-aligned box holding the shape.
  Aabb Bounds() const;
  /// The same shape moved by `offset`.
  WorldShape Translated(Vector3 offset) const;
  /// Half the thinnest dimension: movement in steps below this cannot pass through the shape.
  float Thickness() const;
};

/// Where a ray enters a shape.
struct ShapeRayHit {
  float distance = 0;
  Vector3 point;
  Vector3 normal;
};

/// Push that takes `moving` out of `fixed`: move it by normal * depth (normal is unit length).
struct Penetration {
  Vector3 normal;
  float depth = 0;
};

namespace Shapes {
/// Whether the interiors of two shapes meet; shapes that only touch do not overlap.
bool Overlap(const WorldShape& first, const WorldShape& second);
/// The first entry of the ray (origin, unit direction) into the shape within maxDistance. A ray
/// that starts inside the shape does not hit it, as with the ray casts players know.
bool Raycast(const WorldShape& shape, Vector3 origin, Vector3 direction, float maxDistance, ShapeRayHit& hit);
/// The point of the shape nearest to `point` (the point itself when inside).
Vector3 ClosestPoint(const WorldShape& shape, Vector3 point);
/// Whether `moving` sinks into `fixed` by more than `skin`, and the shortest push out of it.
bool Penetrate(const WorldShape& moving, const WorldShape& fixed, Penetration& out, float skin = 1e-5f);
}  // namespace Shapes

}  // namespace tw
