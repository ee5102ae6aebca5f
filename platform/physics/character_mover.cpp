/*
 * Rejects a non-finite offset, then lets the running engine's physics world slide the object along
 * the solids in the collision mask, or translates it freely when no engine runs.
 */
#include "platform/physics/character_mover.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/physics/physics_world.h"

namespace tw {

MoveResult CharacterMover::Move(Vector3 delta) {
  if (!delta.IsFinite()) {
    Log::Warning("'", GetGameObject().Name(), "' was asked to move by a non-finite offset; it stays");
    return {};
  }
  Engine* engine = Engine::TryCurrent();
  if (!engine) {
    GetTransform().Translate(delta);
    return {delta};
  }
  return engine->System<PhysicsWorld>().MoveObject(GetGameObject(), delta, collisionMask_);
}

}  // namespace tw
