/*
 * Registers a body with the physics world while it is enabled in a running scene; OnDisable skips
 * the removal when registryIndex_ shows the body never got in.
 */
#include "platform/physics/rigidbody.h"

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"

namespace tw {

void Rigidbody::OnEnable() {
  Scene* scene = GetScene();
  Engine* engine = Engine::TryCurrent();
  if (!scene || !scene->IsRunning() || !engine) return;
  engine->System<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
  grounded_ = false;
  if (registryIndex_ < 0) return;
  if (Engine* engine = Engine::TryCurrent()) engine->System<PhysicsWorld>().Remove(*this);
}

}  // namespace tw
