/*
 * Builds boxes and capsules in world space and answers geometric questions about them: overlap,
 * ray entry, closest point and the push that separates two shapes. The functions in Shapes choose
 * a routine by the kinds involved: box pairs use separating axes, capsule pairs compare their
 * segments, and a mixed pair is moved into the box's own frame, where the box is axis-aligned. The
 * maths relies on box axes being unit length and perpendicular, and on unit ray directions. No
 * state is kept between calls, and an out parameter means something only when its function returns
 * true.
 */
#include "platform/physics/world_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/transform.h"

namespace tw {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
Vector3 Min(Vector3 a, Vector3 b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Max(Vector3 a, Vector3 b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// Projects onto the box's axes. Because they are orthonormal, lengths survive the change of frame,
// so distances measured in local coordinates can be compared with world radii directly.
Vector3 ToBoxLocal(const WorldShape& box, Vector3 p) {
  const Vector3 d = p - box.center;
  return {Vector3::Dot(d, box.axes[0]), Vector3::Dot(d, box.axes[1]), Vector3::Dot(d, box.axes[2])};
}

// Undoes the rotation of ToBoxLocal but leaves out the centre, so a caller converting a point must
// add box.center itself.
Vector3 BoxDirectionToWorld(const WorldShape& box, Vector3 local) {
  return box.axes[0] * local.x + box.axes[1] * local.y + box.axes[2] * local.z;
}

// Needs h to be non-negative, which WorldShape::Box ensures with Abs. A point already inside comes
// back unchanged.
Vector3 ClampToBox(Vector3 local, Vector3 h) {
  return {Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y), Mathf::Clamp(local.z, -h.z, h.z)};
}

// Zero inside or on the box; outside, only the axes that stick out count. For local (3, 0, 1) and
// h (1, 1, 1) just x exceeds, by 2, giving 4.
float SqDistanceToBox(Vector3 local, Vector3 h) {
  float sum = 0;
  for (int i = 0; i < 3; ++i) {
    const float excess = std::fabs(local[i]) - h[i];
    if (excess > 0) sum += excess * excess;
  }
  return sum;
}

Vector3 ClosestOnSegment(Vector3 a, Vector3 b, Vector3 p) {
  const Vector3 ab = b - a;
  const float len2 = ab.SqrMagnitude();
  // A segment of almost no length would make the division below blow up; either end will do as the
  // answer.
  if (len2 < 1e-12f) return a;
  return a + ab * Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2);
}

// Nearest points of the segment [la, lb] and the box [-h, h], all in box-local coordinates.
// The squared distance to a convex set is convex along a segment, so a golden-section search
// finds its minimum; 40 rounds narrow the parameter to about 1e-8 of the segment's length. Where
// the distance is flat (a segment alongside a face) the search may stop just past the flat part,
// so two rounds of projecting back and forth settle the points exactly.
float SegmentBoxLocal(Vector3 la, Vector3 lb, Vector3 h, Vector3& onSegment, Vector3& onBox) {
  const auto at = [&](float t) { return Vector3::LerpUnclamped(la, lb, t); };
  const auto f = [&](float t) { return SqDistanceToBox(at(t), h); };
  float best = 0;
  if ((lb - la).SqrMagnitude() < 1e-12f) {
    best = 0;
  } else {
    constexpr float kGolden = 0.6180339887f;
    float lo = 0, hi = 1;
    float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    float f1 = f(x1), f2 = f(x2);
    // Each round keeps lo < x1 < x2 < hi and drops the part beyond the worse probe. The golden
    // ratio makes the surviving probe land where the next round needs one, so a round costs one
    // new evaluation.
    for (int i = 0; i < 40; ++i) {
      if (f1 <= f2) {
        hi = x2;
        x2 = x1;
        f2 = f1;
        x1 = hi - kGolden * (hi - lo);
        f1 = f(x1);
      } else {
        lo = x1;
        x1 = x2;
        f1 = f2;
        x2 = lo + kGolden * (hi - lo);
        f2 = f(x2);
      }
    }
    best = 0.5f * (lo + hi);
    // The search only closes in on the ends and never samples them, so a minimum lying exactly at
    // an end is checked for here.
    if (f(0) < f(best)) best = 0;
    if (f(1) < f(best)) best = 1;
  }
  onSegment = at(best);
  onBox = ClampToBox(onSegment, h);
  for (int i = 0; i < 2; ++i) {
    onSegment = ClosestOnSegment(la, lb, onBox);
    onBox = ClampToBox(onSegment, h);
  }
  return (onSegment - onBox).SqrMagnitude();
}

// Nearest points of two segments (the classic clamped solution of the 2x2 system).
float SegmentSegment(Vector3 p1, Vector3 q1, Vector3 p2, Vector3 q2, Vector3& c1, Vector3& c2) {
  constexpr float kTiny = 1e-12f;
  const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = Vector3::Dot(d1, d1), e = Vector3::Dot(d2, d2), f = Vector3::Dot(d2, r);
  float s = 0, t = 0;
  if (a <= kTiny && e <= kTiny) {
    s = t = 0;
  } else if (a <= kTiny) {
    t = Mathf::Clamp01(f / e);
  } else {
    const float c = Vector3::Dot(d1, r);
    if (e <= kTiny) {
      s = Mathf::Clamp01(-c / a);
    } else {
      const float b = Vector3::Dot(d1, d2);
      const float denom = a * e - b * b;
      // Parallel segments have no single nearest pair, and denom is then near zero; starting from
      // s = 0 is as good as any other point, as t is derived from it next.
      s = denom > kTiny ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      // When t leaves the second segment it is pinned to that end, and s has to be solved again
      // for the pinned point. For (0,0,0)-(4,0,0) against (1,3,0)-(1,1,0), s is 0.25 and t is 1.5;
      // t becomes 1, s stays 0.25, and the squared distance is 1.
      if (t < 0) {
        t = 0;
        s = Mathf::Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Mathf::Clamp01((b - c) / a);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return (c1 - c2).SqrMagnitude();
}

// Half the length of the box's shadow on a unit axis; the absolute values pick the corner that
// reaches farthest.
float ProjectedRadius(const WorldShape& box, Vector3 axis) {
  return box.halfExtents.x * std::fabs(Vector3::Dot(box.axes[0], axis)) +
         box.halfExtents.y * std::fabs(Vector3::Dot(box.axes[1], axis)) +
         box.halfExtents.z * std::fabs(Vector3::Dot(box.axes[2], axis));
}

// Separating-axis test of two oriented boxes. With `out`, also the axis of least overlap,
// oriented from `fixed` towards `moving`. Face axes are preferred over edge axes of nearly the
// same depth, so a box resting on another is pushed straight up rather than sideways.
bool BoxBox(const WorldShape& moving, const WorldShape& fixed, Penetration* out) {
  const Vector3 d = moving.center - fixed.center;
  float best = kInfinity;
  Vector3 bestAxis = Vector3::Up();
  const auto test = [&](Vector3 axis, float preference) {
    const float len2 = axis.SqrMagnitude();
    if (len2 < 1e-6f) return true;  // parallel edges: the face axes decide
    axis = axis / std::sqrt(len2);
    const float distance = Vector3::Dot(d, axis);
    const float overlap = ProjectedRadius(moving, axis) + ProjectedRadius(fixed, axis) - std::fabs(distance);
    // One axis without overlap proves the boxes apart, so the whole test can stop. Boxes that
    // merely touch count as apart.
    if (overlap <= 0) return false;
    // Only the comparison is handicapped; the stored depth stays the true one. With half extents
    // of 0.5 and the moving box 0.9 above the fixed one, y overlaps by 0.1 and x by 1, so the push
    // is 0.1 up.
    if (overlap + preference < best) {
      best = overlap;
      bestAxis = distance >= 0 ? axis : -axis;
    }
    return true;
  };
  for (int i = 0; i < 3; ++i) {
    if (!test(moving.axes[i], 0) || !test(fixed.axes[i], 0)) return false;
  }
  // Two boxes can overlap on all six face axes and still be apart edge to edge, which only the
  // nine cross products reveal.
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!test(Vector3::Cross(moving.axes[i], fixed.axes[j]), 1e-4f)) return false;
    }
  }
  if (out) {
    out->normal = bestAxis;
    out->depth = best;
  }
  return true;
}

// A capsule (`moving`) sunk into a box.
bool CapsuleBox(const WorldShape& capsule, const WorldShape& box, Penetration& out, float skin) {
  const Vector3 la = ToBoxLocal(box, capsule.a), lb = ToBoxLocal(box, capsule.b);
  Vector3 onSegment, onBox;
  const float sq = SegmentBoxLocal(la, lb, box.halfExtents, onSegment, onBox);
  const float r = capsule.radius;
  if (sq >= r * r) return false;
  // Below this distance the direction from box to segment is too short to normalise reliably, so
  // the face search takes over.
  if (sq > 1e-12f) {
    const float d = std::sqrt(sq);
    out.depth = r - d;
    out.normal = BoxDirectionToWorld(box, (onSegment - onBox) / d);
    return out.depth > skin;
  }
  // The segment itself is inside: push out through the nearest face.
  float bestDepth = kInfinity;
  Vector3 bestNormal = Vector3::Up();
  for (int i = 0; i < 3; ++i) {
    // To leave through the positive face, the segment's lowest end must rise to the face plus the
    // radius. With h = 1, ends at -0.2 and 0.6 and r = 0.25, going up costs 1.45 and going down
    // 1.85, so up wins on this axis.
    const float lo = std::min(la[i], lb[i]), hi = std::max(la[i], lb[i]);
    const float up = box.halfExtents[i] - lo + r;
    const float down = box.halfExtents[i] + hi + r;
    if (up < bestDepth) {
      bestDepth = up;
      bestNormal = box.axes[i];
    }
    if (down < bestDepth) {
      bestDepth = down;
      bestNormal = -box.axes[i];
    }
  }
  out.depth = bestDepth;
  out.normal = bestNormal;
  return out.depth > skin;
}

bool CapsuleCapsule(const WorldShape& moving, const WorldShape& fixed, Penetration& out, float skin) {
  Vector3 c1, c2;
  const float sq = SegmentSegment(moving.a, moving.b, fixed.a, fixed.b, c1, c2);
  const float reach = moving.radius + fixed.radius;
  if (sq >= reach * reach) return false;
  const float d = std::sqrt(sq);
  out.depth = reach - d;
  // Where the segments meet, the nearest points give no direction, so the line between the centres
  // is used, and straight up if those coincide too.
  if (d > 1e-6f) {
    out.normal = (c1 - c2) / d;
  } else {
    const Vector3 apart = (moving.center - fixed.center).Normalized();
    out.normal = apart.SqrMagnitude() > 0 ? apart : Vector3::Up();
  }
  return out.depth > skin;
}

// Solves for the entry point with the quadratic's leading term taken as 1, hence the unit
// direction. From (0,0,-5) along +z to a unit sphere at the origin, b = -5 and c = 24, so disc = 1
// and t = 4. An origin inside the sphere gives a negative t and no hit.
bool RaySphere(Vector3 center, float radius, Vector3 origin, Vector3 direction, float& t) {
  const Vector3 m = origin - center;
  const float b = Vector3::Dot(m, direction);
  const float c = m.SqrMagnitude() - radius * radius;
  if (c > 0 && b > 0) return false;
  const float disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t >= 0;
}

// Clips the ray against the three pairs of faces: it is inside the box from the latest entry,
// tMin, to the earliest exit, tMax.
bool RayBox(const WorldShape& box, Vector3 origin, Vector3 direction, float maxDistance, ShapeRayHit& hit) {
  const Vector3 o = ToBoxLocal(box, origin);
  const Vector3 dir{Vector3::Dot(direction, box.axes[0]), Vector3::Dot(direction, box.axes[1]),
                    Vector3::Dot(direction, box.axes[2])};
  float tMin = -kInfinity, tMax = kInfinity;
  int enterAxis = -1;
  float enterSign = 1;
  for (int i = 0; i < 3; ++i) {
    const float h = box.halfExtents[i];
    // A ray parallel to these faces cannot cross them, so it either misses outright or this axis
    // sets no limit. Dividing by such a component would be meaningless.
    if (std::fabs(dir[i]) < 1e-12f) {
      if (std::fabs(o[i]) > h) return false;
      continue;
    }
    float t1 = (-h - o[i]) / dir[i];
    float t2 = (h - o[i]) / dir[i];
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > tMin) {
      tMin = t1;
      enterAxis = i;
      // Moving in the positive direction, the ray enters through the negative face, so the outward
      // normal is reversed. From local (-3, 0.5, 0) along +x with h = 1, tMin is 2 and the normal
      // is -axes[0].
      enterSign = dir[i] > 0 ? -1.0f : 1.0f;
    }
    tMax = std::min(tMax, t2);
    if (tMin > tMax) return false;
  }
  // A negative tMin means that the ray starts inside the box or has it behind, and neither is an
  // entry.
  if (enterAxis < 0 || tMin < 0 || tMin > maxDistance) return false;
  hit.distance = tMin;
  hit.point = origin + direction * tMin;
  hit.normal = box.axes[enterAxis] * enterSign;
  return true;
}

// Takes the nearest entry among the two end spheres and the cylinder between them. As the origin
// is known to be outside, a sphere surface buried within the capsule is reached no earlier than
// the true entry, so the minimum is right.
bool RayCapsule(const WorldShape& capsule, Vector3 origin, Vector3 direction, float maxDistance, ShapeRayHit& hit) {
  const float r = capsule.radius;
  if ((origin - ClosestOnSegment(capsule.a, capsule.b, origin)).SqrMagnitude() < r * r) return false;
  float best = kInfinity;
  float t = 0;
  if (RaySphere(capsule.a, r, origin, direction, t)) best = std::min(best, t);
  if (RaySphere(capsule.b, r, origin, direction, t)) best = std::min(best, t);
  const Vector3 axisVector = capsule.b - capsule.a;
  const float length = axisVector.Magnitude();
  if (length > 1e-6f) {
    const Vector3 u = axisVector / length;
    const Vector3 m = origin - capsule.a;
    // Removing the part along the axis turns the infinite cylinder into a circle, leaving a plain
    // quadratic in t.
    const Vector3 dn = direction - u * Vector3::Dot(direction, u);
    const Vector3 mn = m - u * Vector3::Dot(m, u);
    const float qa = dn.SqrMagnitude();
    // A ray running along the axis never crosses the cylinder's side from outside; the end spheres
    // cover that case.
    if (qa > 1e-12f) {
      const float qb = 2 * Vector3::Dot(mn, dn);
      const float qc = mn.SqrMagnitude() - r * r;
      const float disc = qb * qb - 4 * qa * qc;
      if (disc >= 0) {
        const float tc = (-qb - std::sqrt(disc)) / (2 * qa);
        // The cylinder was treated as endless, so an entry beyond either end of the segment is
        // discarded.
        const float along = Vector3::Dot(m + direction * tc, u);
        if (tc >= 0 && along >= 0 && along <= length) best = std::min(best, tc);
      }
    }
  }
  if (best > maxDistance) return false;
  hit.distance = best;
  hit.point = origin + direction * best;
  const Vector3 out = hit.point - ClosestOnSegment(capsule.a, capsule.b, hit.point);
  // With a radius close to zero the hit lies on the axis itself and has no outward direction, so
  // the normal faces back along the ray.
  hit.normal = out.SqrMagnitude() > 1e-12f ? out.Normalized() : -direction;
  return true;
}

}  // namespace

// Covers the whole straight path, not just its two ends: 0 to 1 swept by -3 on an axis becomes -3
// to 1.
Aabb Aabb::Swept(Vector3 delta) const { return {Min(min, min + delta), Max(max, max + delta)}; }

Aabb Aabb::Merged(const Aabb& o) const { return {Min(min, o.min), Max(max, o.max)}; }

WorldPose WorldPose::Of(const Transform& transform) {
  return {transform.ComposedPosition(), transform.Rotation(), transform.LossyScale()};
}

WorldShape WorldShape::Box(Vector3 center, Quaternion rotation, Vector3 halfExtents) {
  WorldShape s;
  s.kind = ShapeKind::Box;
  s.center = center;
  // Transforms keep their rotations normalised, so the turned unit axes stay unit length.
  s.axes[0] = rotation * Vector3::Right();
  s.axes[1] = rotation * Vector3::Up();
  s.axes[2] = rotation * Vector3::Forward();
  // A mirrored scale can make sizes negative, while the clamping and projection code needs them
  // non-negative.
  s.halfExtents = Abs(halfExtents);
  return s;
}

WorldShape WorldShape::Capsule(Vector3 a, Vector3 b, float radius) {
  WorldShape s;
  s.kind = ShapeKind::Capsule;
  s.a = a;
  s.b = b;
  s.center = (a + b) * 0.5f;
  s.radius = std::fabs(radius);
  return s;
}

// A box's extent along a world axis sums what each of its own axes contributes there. Half extents
// (2, 1, 1) turned 90 degrees about y give (1, 1, 2).
Aabb WorldShape::Bounds() const {
  if (kind == ShapeKind::Box) {
    Vector3 e;
    for (int j = 0; j < 3; ++j) {
      e[j] = std::fabs(axes[0][j]) * halfExtents.x + std::fabs(axes[1][j]) * halfExtents.y +
             std::fabs(axes[2][j]) * halfExtents.z;
    }
    return {center - e, center + e};
  }
  const Vector3 r = Vector3::One() * radius;
  return {Min(a, b) - r, Max(a, b) + r};
}

// Shifts the fields of both kinds without checking which is in use; axes and sizes are unaffected
// by a move.
WorldShape WorldShape::Translated(Vector3 offset) const {
  WorldShape s = *this;
  s.center += offset;
  s.a += offset;
  s.b += offset;
  return s;
}

// This is half the thinnest width, not the full one: half extents (1, 0.05, 1) give 0.05.
float WorldShape::Thickness() const {
  if (kind == ShapeKind::Box) return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
  return radius;
}

namespace Shapes {

// Touching is not overlapping in any pairing, so a capsule of zero radius overlaps nothing. A
// mixed pair may come in either order.
bool Overlap(const WorldShape& first, const WorldShape& second) {
  if (first.kind == ShapeKind::Box && second.kind == ShapeKind::Box) return BoxBox(first, second, nullptr);
  if (first.kind == ShapeKind::Capsule && second.kind == ShapeKind::Capsule) {
    Vector3 c1, c2;
    const float reach = first.radius + second.radius;
    return SegmentSegment(first.a, first.b, second.a, second.b, c1, c2) < reach * reach;
  }
  const WorldShape& box = first.kind == ShapeKind::Box ? first : second;
  const WorldShape& capsule = first.kind == ShapeKind::Box ? second : first;
  Vector3 onSegment, onBox;
  const float sq =
      SegmentBoxLocal(ToBoxLocal(box, capsule.a), ToBoxLocal(box, capsule.b), box.halfExtents, onSegment, onBox);
  return sq < capsule.radius * capsule.radius;
}

bool Raycast(const WorldShape& shape, Vector3 origin, Vector3 direction, float maxDistance, ShapeRayHit& hit) {
  // Written as a negated comparison so that NaN is turned away along with negative distances.
  if (!(maxDistance >= 0)) return false;
  return shape.kind == ShapeKind::Box ? RayBox(shape, origin, direction, maxDistance, hit)
                                      : RayCapsule(shape, origin, direction, maxDistance, hit);
}

Vector3 ClosestPoint(const WorldShape& shape, Vector3 point) {
  if (shape.kind == ShapeKind::Box) {
    return shape.center + BoxDirectionToWorld(shape, ClampToBox(ToBoxLocal(shape, point), shape.halfExtents));
  }
  const Vector3 axisPoint = ClosestOnSegment(shape.a, shape.b, point);
  const Vector3 out = point - axisPoint;
  const float d2 = out.SqrMagnitude();
  // Returning here for inside points also keeps the division below away from a zero distance.
  if (d2 <= shape.radius * shape.radius) return point;
  return axisPoint + out / std::sqrt(d2) * shape.radius;
}

// The normal points from fixed towards moving, and depth is how far moving must go along it to get
// out. Overlaps no deeper than skin are reported as none, although out may already have been
// written.
bool Penetrate(const WorldShape& moving, const WorldShape& fixed, Penetration& out, float skin) {
  if (moving.kind == ShapeKind::Box && fixed.kind == ShapeKind::Box) {
    return BoxBox(moving, fixed, &out) && out.depth > skin;
  }
  if (moving.kind == ShapeKind::Capsule && fixed.kind == ShapeKind::Capsule) {
    return CapsuleCapsule(moving, fixed, out, skin);
  }
  if (moving.kind == ShapeKind::Capsule) return CapsuleBox(moving, fixed, out, skin);
  // A box pushed by a capsule moves opposite to the capsule's own way out.
  if (!CapsuleBox(fixed, moving, out, skin)) return false;
  out.normal = -out.normal;
  return true;
}

}  // namespace Shapes

}  // namespace tw
