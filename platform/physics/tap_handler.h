#pragma once
// The interface of a component that reacts to a tap on a 3D volume. PhysicsWorld::Tap follows a
// screen ray to the nearest volume whose object, or the nearest ancestor of it, has an active
// and enabled TapHandler component, and calls that one handler.
//
// Contract: called on the main thread from whoever turns pointer input into rays (after the
// search is complete, so the handler may change, move or destroy anything).

#include "platform/physics/raycast_hit.h"

namespace tw {

class TapHandler {
 public:
  virtual void OnTap(const RaycastHit& hit) = 0;

 protected:
  ~TapHandler() = default;
};

}  // namespace tw
