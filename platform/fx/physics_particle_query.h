#pragma once
// Particle contacts backed by the physics world: a particle touches an object when its sphere
// meets one of the object's volumes, solid or trigger (nets and pickups are usually triggers).

#include "platform/fx/particle_collision_world.h"
#include "platform/physics/layer_mask.h"

namespace tw {

/// A query that asks the running engine's physics (at call time) for the volumes on `mask` that
/// overlap the particle's sphere, triggers included, and reports each volume's object.
ParticleOverlapQuery PhysicsParticleQuery(LayerMask mask = LayerMask::All());

/// Makes PhysicsParticleQuery(mask) the query of every particle system of the running engine
/// that has none of its own (each engine starts with the query over every layer).
void UsePhysicsForParticles(LayerMask mask = LayerMask::All());

}  // namespace tw
