#pragma once
// The effects the avatar casts over a pond, and one-shot effects that give their object back to
// the object pool when their particles have stopped.

#include <cstdint>
#include <vector>

#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace tw {
class GameObject;
class MeshRenderer;
class ParticleSystem;
class Scene;
}  // namespace tw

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
  /// sections in another state are left alone. The net also splashes once a cast on each
  /// section it lands in, where its particles come down (scenery only, see WaterSplash).
  void OnParticleCollision(tw::GameObject& touched) override;

 protected:
  void OnEnable() override;

 private:
  std::vector<const tw::GameObject*> splashed_;  // sections this cast has splashed
};

/// A seed for scenery on `object`, from its name and its parents' names: the same in every run,
/// different for the sections of different ponds, and never 0.
uint64_t ScenerySeed(const tw::GameObject& object);

/// A splash on water: drops thrown up and a ring of foam spreading from one point. Scenery only:
/// its drops come from seeds of its own, never from the game's random source, and nothing of the
/// game reads it; callers make one only while the renderer draws (RenderSystem::DrawnLately).
class WaterSplash : public tw::Component {
 public:
  static constexpr float kRingSeconds = 0.8f;

  /// The splash of `holder` (its child "Splash"), made at rest on first use with drops seeded
  /// from the names of `holder` and its parents.
  static WaterSplash& On(tw::Scene& scene, tw::GameObject& holder);
  /// Splashes at the world point `at` (on the water's surface); `size` 1 is the net landing,
  /// less is a fish falling back. A splash still spreading starts again from there.
  void Play(tw::Vector3 at, float size);
  /// The ring is spreading.
  bool IsPlaying() const { return age_ < kRingSeconds; }

 protected:
  /// Spreads and fades the ring; rests once it has faded.
  void Update() override;

 private:
  tw::GameObject* ring_ = nullptr;
  std::vector<tw::MeshRenderer*> foam_;
  tw::ParticleSystem* drops_ = nullptr;
  uint64_t seed_ = 1;
  float age_ = kRingSeconds;
  float size_ = 1;
};

/// Gives its object back to the pool when its particles stop.
class EffectDismiss : public PooledParticles {};

/// The same for plain particle objects.
class ParticleSystemDismiss : public PooledParticles {};

}  // namespace tidewater
