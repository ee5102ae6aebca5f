#pragma once
// The animals of the bought land. Animal is the wandering shared by all: idle 2 to 2.5 s, walk to
// a point within `radius`, idle again; bumped by the player it calls out and runs off farther.
// A Chick also lays: 20 s after its last eggs were taken it has eggs again, shows its marker, and
// meeting the player then pays four eggs. A Cow calls every 10 s. An Npc (an idle townsperson)
// only wanders. An animal only shows, moves and lays while its ground is bought; its model's
// animator hears "Walk", "Run" and picks an idle (animal_clips.h). Chicks and cows call through a
// voice of their own while sound effects are on.

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"
#include "world/animal_clips.h"
#include "world/island_layout.h"

namespace tw {
class Animator;
class AudioSource;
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
  /// How far round an animal a view must reach for its pose to be worth making.
  static constexpr float kSeenRadius = 2.0f;
  float radius = 1;
  float normalSpeed = 1.2f;
  float maxSpeed = 3.0f;
  Ground* home = nullptr;  // the ground of its pen; none: it is always out
  unsigned seed = 1;       // its own wandering, apart from the game's random source
  unsigned lookSeed = 1;   // how it looks and sounds (idles, when it calls): never changes the game

  bool IsOut() const;  // its ground is bought: it shows and moves
  bool IsWalking() const { return isWalk; }
  bool IsRunning() const { return isRun; }
  /// The animator of its model (on "Mode" or below), found when started; null before or without one.
  tw::Animator* Anim() const { return anim; }
  /// Its voice (a child "Voice" with a sound source), or null for a silent one.
  tw::AudioSource* Voice() const { return audio; }

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnTriggerEnter(tw::Collider& other) override;
  /// The animal's call.
  virtual void Call() = 0;
  virtual void MeetPlayer() {}
  /// Its set-up's sound, made once when it first comes out (a short decorative delay after, so a
  /// flock does not call as one).
  virtual void Greet() {}
  /// Sound effects are on (no settings: on).
  static bool SoundOn();
  /// Where in its call period it starts, in [0, period): decorative, so a herd does not moo as one.
  float CallPhase(float period) const { return callPhase_ * period; }
  /// A point of the walkable land within `radius` × `multiple` of the animal.
  tw::Vector3 WanderPoint(float multiple);

  tw::PathAgent* ai = nullptr;
  tw::Animator* anim = nullptr;
  tw::AudioSource* audio = nullptr;
  tw::GameObject* mode = nullptr;
  tw::GameObject* canvas = nullptr;
  bool isShowCanvas = false;
  bool isWalk = false, isRun = false;
  float timer = 0;

 private:
  float IdleTime();
  std::mt19937 random_;
  bool out_ = false;
  bool greeted_ = false;
  float greetIn_ = -1;  // seconds until the greeting while it is due
  float greetDelay_ = 0;
  float callPhase_ = 0;  // [0, 1)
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
  void Start() override;
  void Update() override;
  void Call() override;
  void MeetPlayer() override;
  void Greet() override;

 private:
  tw::Routine LayEggs();
  float chickTimer = 0;
  bool laying = false;
  int eggsFlying = 0;
};

class Cow final : public Animal {
 protected:
  void Start() override;
  void Update() override;
  void Call() override;
  void Greet() override;

 private:
  /// Moos unless it is mooing already (and sound effects are on).
  void Moo();
  float cowTimer = 0;
};

/// An idle townsperson: wanders like the others, ignores whoever bumps into it, lays nothing and
/// makes no sound.
class Npc final : public Animal {
 protected:
  void OnTriggerEnter(tw::Collider& other) override;
  void Call() override;

 private:
  float cowTimer = 0;
};

/// The animals' calls; a missing clip leaves that kind silent.
struct AnimalSounds {
  tw::AudioClipPtr chick, cow;
};

/// What BuildAnimal makes.
struct AnimalBuild {
  AnimalKind kind = AnimalKind::Chick;
  tw::Vector3 at;          // where it stands
  Ground* home = nullptr;  // the ground it lives on; none: always out
  unsigned seed = 1;       // its wandering
  int look = 0;            // which townsperson's clothes
  AnimalSounds sounds;
};

/// Builds one animal `name` under `parent`: its model under "Mode" (shown while it is out) with
/// the animator of its kind, its path agent; a chick or cow also has the volume the player bumps,
/// the egg marker and its voice.
Animal* BuildAnimal(tw::Scene& scene, tw::GameObject* parent, const std::string& name, const ModelKit& kit,
                    const AnimalBuild& build);

/// Puts chicks by every "Chickens" pen and cows by every "Cows" pen on the grounds, then a
/// townsperson at each of `townsfolk`'s spots, named "Chick_N", "Cow_N" and "Npc_N" from 1 (under
/// one "Animals" object); returns how many. A spot on a ground that is not built logs and is skipped.
int BuildAnimals(tw::Scene& scene, tw::GameObject& groundContent, const ModelKit& kit, const AnimalSounds& sounds = {},
                 const std::vector<IslandTownsperson>& townsfolk = {});

}  // namespace tidewater
