#pragma once
// What a ray cast reports about the volume it reached.

#include "platform/math/vector.h"

namespace tw {

class Collider;
class GameObject;

struct RaycastHit {
  Collider* collider = nullptr;      // valid until the end of the current pass
  GameObject* gameObject = nullptr;  // the collider's object
  Vector3 point;                     // where the ray enters the volume
  Vector3 normal;                    // unit surface normal there, facing the ray's origin side
  float distance = 0;                // from the ray's origin to point
};

/// Whether a query also reports trigger volumes. Ray casts and overlaps include them by default,
/// as in the engines players know.
enum class QueryTriggers { Collide, Ignore };

}  // namespace tw
