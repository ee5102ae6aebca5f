#pragma once
// The effects the avatar casts over a pond, and one-shot effects that give their object back to
// the object pool when their particles have stopped.

#include "platform/core/callback_list.h"
#include "platform/core/component.h"

namespace tidewater {

enum class EffectType { Fry = 0, Feed = 1, Web = 2 };

/// Listens to the ParticleSystem on its own object and gives the object back to the pool once
/// the particles have stopped. Without a ParticleSystem it logs and stays out.
class PooledParticles : public tw::Component {
 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  tw::ScopedCallback stoppedListener_;
};

/// A cast (fry, feed or net): each time it is switched on it plays once; its particles act on the
/// pool sections (tagged "SmallPool") they touch that are in the state whose number is the
/// effect's type: Fry stocks empty sections, Feed ripens stocked ones, Web harvests ripe ones.
class Effect : public PooledParticles {
 public:
  EffectType type = EffectType::Web;

  /// Called by the effects system for each section a particle touches; other objects and
  /// sections in another state are left alone.
  void OnParticleCollision(tw::GameObject& touched) override;

 protected:
  void OnEnable() override;
};

/// Gives its object back to the pool when its particles stop.
class EffectDismiss : public PooledParticles {};

/// The same for plain particle objects.
class ParticleSystemDismiss : public PooledParticles {};

}  // namespace tidewater
