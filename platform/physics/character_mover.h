#pragma once
// Walks its object through the world without entering solid volumes: Move() slides the object's
// own solid volumes (on it and below it) along the faces of every other solid they meet, so a
// capsule that walks into a box stops at its face and, walking at an angle, slides along it.
// Triggers never block. With no solid volume of its own in the world, Move() simply translates.

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/physics/layer_mask.h"

namespace tw {

/// What a move did: how far the object really went and which sides met a solid.
struct MoveResult {
  Vector3 motion;
  bool hitSides = false;
  bool hitBelow = false;  // a solid held the volume up (push with a mostly upward normal)
  bool hitAbove = false;
  bool Collided() const { return hitSides || hitBelow || hitAbove; }
};

class CharacterMover final : public Component {
 public:
  CharacterMover() = default;

  /// Moves the object by `delta` (world units) at once, kept out of the solids in CollisionMask.
  /// Call it from FixedUpdate or Update; it runs no callbacks. A zero delta only pushes the object
  /// out of anything it was left inside.
  MoveResult Move(Vector3 delta);

  /// Layers of the solids that block this mover. Default: every layer.
  LayerMask CollisionMask() const { return collisionMask_; }
  void SetCollisionMask(LayerMask mask) { collisionMask_ = mask; }

 private:
  LayerMask collisionMask_ = LayerMask::All();
};

}  // namespace tw
