#pragma once
// The animals of the bought land. Animal is the wandering shared by all: idle 2 to 2.5 s, walk to
// a point within `radius`, idle again; bumped by the player it calls out and runs off farther.
// A Chick also lays: 20 s after its last eggs were taken it has eggs again, shows its marker, and
// meeting the player then pays four eggs. A Cow calls every 10 s. An animal only shows, moves and
// lays while the ground of its pen is bought.

#include <random>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace tw {
class Collider;
class PathAgent;
class Scene;
}  // namespace tw

namespace tidewater {

class Ground;
class ModelKit;

enum class ChickStates { Idle = 0, HaveEgg = 1 };

class Animal : public tw::Component {
 public:
  float radius = 1;
  float normalSpeed = 1.2f;
  float maxSpeed = 3.0f;
  Ground* home = nullptr;  // the ground of its pen
  unsigned seed = 1;       // its own wandering, apart from the game's random source

  bool IsOut() const;  // its ground is bought: it shows and moves
  bool IsWalking() const { return isWalk; }
  bool IsRunning() const { return isRun; }

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter(tw::Collider& other) override;
  /// The animal's call.
  virtual void Call() = 0;
  virtual void MeetPlayer() {}
  /// A point of the walkable land within `radius` × `multiple` of the animal.
  tw::Vector3 WanderPoint(float multiple);

  tw::PathAgent* ai = nullptr;
  tw::GameObject* mode = nullptr;
  tw::GameObject* canvas = nullptr;
  bool isShowCanvas = false;
  bool isWalk = false, isRun = false;
  float timer = 0;

 private:
  float IdleTime();
  std::mt19937 random_;
  bool out_ = false;
};

class Chick final : public Animal {
 public:
  static constexpr int kEggs = 4;
  ChickStates states = ChickStates::Idle;
  bool isLayEggs = true;
  ChickStates States() const { return states; }
  /// Eggs on their way to the bag from the last meeting.
  int EggsFlying() const { return eggsFlying; }

 protected:
  void Update() override;
  void Call() override;
  void MeetPlayer() override;

 private:
  tw::Routine LayEggs();
  float chickTimer = 0;
  bool laying = false;
  int eggsFlying = 0;
};

class Cow final : public Animal {
 protected:
  void Update() override;
  void Call() override;

 private:
  float cowTimer = 0;
};

/// Puts chicks by every "Chickens" pen and cows by every "Cows" pen on the grounds, named
/// "Chick_N" and "Cow_N" from 1; returns how many.
int BuildAnimals(tw::Scene& scene, tw::GameObject& groundContent, const ModelKit& kit);

}  // namespace tidewater
