/*
 * Connects particle contacts to physics through a callable holding its own copy of the mask.
 */
#include "platform/fx/physics_particle_query.h"

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

namespace tw {

ParticleOverlapQuery PhysicsParticleQuery(LayerMask mask) {
  return [mask](Vector3 point, float radius, std::vector<GameObject*>& hits) {
    for (Collider* collider : Physics::OverlapSphere(point, radius, mask, QueryTriggers::Collide)) {
      // Added per collider, so an object with two overlapping colliders appears twice.
      hits.push_back(&collider->GetGameObject());
    }
  };
}

void UsePhysicsForParticles(LayerMask mask) {
  ParticleCollisionWorld::Get().SetOverlapQuery(PhysicsParticleQuery(mask));
}

}  // namespace tw
