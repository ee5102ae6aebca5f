#pragma once
// One section of a fish pond: empty, stocked or ripe, shown by its particle effects ("Fish" on the
// section, "WaterWave", "FishLeft" and "FishRight" children). A ripe section harvested by the
// player's net drops three fish that fly into the bag; they are counted as each one lands.
// Every effect is optional: a section without them keeps its states and yield.
//
// Its water ("Mode") shows the state in its colour: murky when empty, greener when stocked and
// clear turquoise when ripe, when a few fish swim under the surface and now and then leap. That
// water life is scenery: it runs only while the section can be seen, from random streams of its
// own, so a run that draws nothing (headless) is the same run with or without it.

#include <cstdint>
#include <vector>

#include "foundation/types/pool_states.h"
#include "foundation/types/resource_type.h"
#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/random/random.h"

namespace tw {
class GameObject;
class MeshRenderer;
class ParticleSystem;
}  // namespace tw

namespace tidewater {

class DroneController;

class PoolController : public tw::Component {
 public:
  // The section's particle children the island builder makes, by name.
  static constexpr const char* kFish = "Fish";
  static constexpr const char* kWaterWave = "WaterWave";
  static constexpr const char* kFishLeft = "FishLeft";
  static constexpr const char* kFishRight = "FishRight";
  static constexpr const char* kSwimmers = "Swimmers";  // made on the first ripe look seen
  static constexpr int kSwimmerCount = 3;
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
  /// only told it is done here. A harvested section is never netted twice. A net that comes down
  /// where it can be seen splashes under the drone.
  void DroneFishing(DroneController& drone);

  /// The colour of this section's water in state `s`, from the water's own colour `base`.
  static tw::Color WaterColour(tw::Color base, PoolStates s);
  /// The fish swimming in the ripe water; empty until they were first seen.
  const std::vector<tw::GameObject*>& Swimmers() const { return swimmers_; }

 protected:
  void Awake() override;
  /// Scenery: eases the water's colour to the state's, plays the rings and leaping fish while the
  /// section holds fish and can be seen, and swims the fish of a ripe section.
  void Update() override;

 private:
  struct Swimmer {
    tw::GameObject* fish;
    float phase, speed, leapAt, leapAge;
  };
  void ApplyVisuals();
  void Harvest();
  /// Empties a ripe section and stops its catch effect.
  void ClearCatch();
  void DropFish();
  void MakeSwimmers();
  void Swim(float dt);

  ResourceType resourceType = ResourceType::Clownfish;
  tw::ParticleSystem* fish = nullptr;
  tw::ParticleSystem* waterWave = nullptr;
  tw::ParticleSystem* fishLeft = nullptr;
  tw::ParticleSystem* fishRight = nullptr;

  tw::MeshRenderer* water_ = nullptr;  // the "Mode" child's renderer
  tw::Color waterBase_;                // its colour as the scene built it
  tw::Vector2 halfSize_{0.5f, 0.5f};   // of the water, in the section's frame
  bool effectsShown_ = false;
  tw::RandomSource random_;
  std::vector<Swimmer> swimmerState_;
  std::vector<tw::GameObject*> swimmers_;
  tw::GameObject* swimmersRoot_ = nullptr;
  float swimTime_ = 0;
};

}  // namespace tidewater
