#include "world/effect.h"

namespace tidewater {

void Effect::OnEnable() {}
void Effect::OnParticleCollision(tw::GameObject&) {}
void EffectDismiss::OnEnable() {}
void ParticleSystemDismiss::OnEnable() {}

}  // namespace tidewater
