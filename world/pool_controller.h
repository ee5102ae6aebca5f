#pragma once
// One section of a fish pond: empty, stocked or ripe, shown by its particle effects ("Fish" on the
// section, "WaterWave", "FishLeft" and "FishRight" children). A ripe section harvested by the
// player's net drops three fish that fly into the bag; they are counted as each one lands.
// Every effect is optional: a section without them keeps its states and yield.

#include "foundation/types/pool_states.h"
#include "foundation/types/resource_type.h"
#include "platform/core/component.h"

namespace tw {
class ParticleSystem;
}

namespace tidewater {

class DroneController;

class PoolController : public tw::Component {
 public:
  // The section's particle children the island builder makes, by name.
  static constexpr const char* kFish = "Fish";
  static constexpr const char* kWaterWave = "WaterWave";
  static constexpr const char* kFishLeft = "FishLeft";
  static constexpr const char* kFishRight = "FishRight";
  PoolStates states = PoolStates::Null;  // scene setting; every section starts empty

  PoolStates States() const { return states; }
  /// The fish of the pond this section belongs to, copied when the section is created.
  ResourceType Type() const { return resourceType; }
  /// Advances the section one step when `s` is its current state: Null is stocked, Fry ripens,
  /// Collect is harvested (three fish fly to the bag and the pond re-derives its state). Any other
  /// state changes nothing.
  void ChangeStates(PoolStates s);
  /// Makes the section ripe from any state.
  void Fry();
  /// A drone's net reached the section: a contact the drone does not take (a late one of the same
  /// cast) changes nothing; otherwise, ripe, the section empties (as a harvest, its pond re-derives
  /// its state) and its three fish fly into `drone`, counted at launch, and unripe, the drone is
  /// only told it is done here. A harvested section is never netted twice.
  void DroneFishing(DroneController& drone);

 protected:
  void Awake() override;

 private:
  void ApplyVisuals();
  void Harvest();
  /// Empties a ripe section and stops its catch effect.
  void ClearCatch();
  void DropFish();

  ResourceType resourceType = ResourceType::Clownfish;
  tw::ParticleSystem* fish = nullptr;
  tw::ParticleSystem* waterWave = nullptr;
  tw::ParticleSystem* fishLeft = nullptr;
  tw::ParticleSystem* fishRight = nullptr;
};

}  // namespace tidewater
