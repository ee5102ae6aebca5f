#pragma once
// Where particle systems ask which objects a live particle touches. Each engine starts with a query
// backed by its physics world (every layer, triggers included: see physics_particle_query.h); the
// game may narrow or replace it, and a system may be handed its own instead (tests do).

#include <functional>
#include <vector>

#include "platform/core/engine.h"
#include "platform/math/vector.h"

namespace tw {

class GameObject;

/// Appends to `hits` every object whose volume overlaps the sphere at `point` with `radius`
/// (world space). Must not change the scene; duplicates are allowed.
using ParticleOverlapQuery = std::function<void(Vector3 point, float radius, std::vector<GameObject*>& hits)>;

class ParticleCollisionWorld : public EngineSystem {
 public:
  /// Starts with PhysicsParticleQuery() over every layer.
  ParticleCollisionWorld();

  /// The world of the running engine.
  static ParticleCollisionWorld& Get() { return Engine::Current().System<ParticleCollisionWorld>(); }

  /// Replaces the query every system without its own uses; an empty one turns collisions off.
  void SetOverlapQuery(ParticleOverlapQuery query) { query_ = std::move(query); }
  const ParticleOverlapQuery& OverlapQuery() const { return query_; }

 private:
  ParticleOverlapQuery query_;
};

}  // namespace tw
