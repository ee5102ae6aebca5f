#pragma once
// A half-line from an origin along a unit direction: screen picks and ray casts.

#include "platform/math/vector.h"

namespace tw {

struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();  // unit length

  Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace tw
