#include "world/effect.h"

#include "foundation/object_pool.h"
#include "foundation/types/pool_states.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "world/pool_controller.h"

namespace tidewater {

void PooledParticles::OnEnable() {
  auto* particles = GetComponent<tw::ParticleSystem>();
  if (!particles) {
    tw::Log::Warning("Effect: '", GetGameObject().Name(), "' has no ParticleSystem; it is never given back");
    return;
  }
  tw::GameObject* self = &GetGameObject();
  stoppedListener_ =
      particles->stopped.AddScoped([self](tw::ParticleSystem&) { ObjectPool::Instance().Unspawn(self); });
}

// A pooled copy waiting to be reused must not hear the stop of its next life twice.
void PooledParticles::OnDisable() { stoppedListener_.Reset(); }

void Effect::OnEnable() {
  // Looping is switched off before anything plays, so the cast always comes to its end.
  if (auto* particles = GetComponent<tw::ParticleSystem>()) particles->Settings().loop = false;
  PooledParticles::OnEnable();
}

void Effect::OnParticleCollision(tw::GameObject& touched) {
  if (!touched.CompareTag("SmallPool")) return;
  if (auto* pool = touched.GetComponent<PoolController>()) pool->ChangeStates(static_cast<PoolStates>(type));
}

}  // namespace tidewater
