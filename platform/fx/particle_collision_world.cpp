#include "platform/fx/particle_collision_world.h"

#include "platform/fx/physics_particle_query.h"

namespace tw {

// Particles are meant to meet what the player sees as solid or as a zone, so the physics world is
// the answer unless someone asks otherwise.
ParticleCollisionWorld::ParticleCollisionWorld() : query_(PhysicsParticleQuery()) {}

}  // namespace tw
