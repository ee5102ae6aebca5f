#pragma once
// One section of a fish pond: empty, stocked or ripe, shown by its particle effects ("Fish" on the
// section, "WaterWave", "FishLeft" and "FishRight" children). A ripe section harvested by the
// player's net drops three fish that fly into the bag.

#include "economy/resource_type.h"
#include "platform/core/component.h"
#include "world/pool_states.h"

namespace tidewater {

class PoolController : public tw::Component {
 public:
  PoolStates states = PoolStates::Null;  // scene setting; every section starts empty

  PoolStates States() const { return states; }
  ResourceType Type() const { return resourceType; }
  /// Advances the section one step when `s` is its current state (stock, ripen or harvest);
  /// any other state changes nothing.
  void ChangeStates(PoolStates s);
  /// Makes the section ripe from any state.
  void Fry();

 protected:
  void Awake() override;
  void OnParticleCollision(tw::GameObject& effect) override;

 private:
  ResourceType resourceType = ResourceType::Clownfish;
};

}  // namespace tidewater
