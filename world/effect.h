#pragma once
// The effects the avatar casts over a pond, and one-shot effects that give their object back to
// the object pool when their particles have stopped.

#include "platform/core/component.h"
#include "platform/core/callback_list.h"

namespace tidewater {

enum class EffectType { Fry = 0, Feed = 1, Web = 2 };

/// A cast (fry, feed or net): its particles act on the pool sections they touch, in the state
/// whose number is the effect's type; the object goes back to the pool when they stop.
class Effect : public tw::Component {
 public:
  EffectType type = EffectType::Web;

 protected:
  void OnEnable() override;
  void OnParticleCollision(tw::GameObject& touched) override;

 private:
  tw::ScopedCallback stoppedListener_;
};

/// Gives its object back to the pool when its particles stop.
class EffectDismiss : public tw::Component {
 protected:
  void OnEnable() override;

 private:
  tw::ScopedCallback stoppedListener_;
};

/// The same for plain particle objects.
class ParticleSystemDismiss : public tw::Component {
 protected:
  void OnEnable() override;

 private:
  tw::ScopedCallback stoppedListener_;
};

}  // namespace tidewater
