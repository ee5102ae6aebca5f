/*
 * Builds the animals and townspeople of the island and runs them frame by frame. BuildAnimals
 * walks the grounds and hands each spot to BuildAnimal, which assembles the model, path agent and,
 * for farm animals, the bump volume, marker and voice. Start then looks those parts up by child
 * name and reads the seeds and speeds, so the builders must have set them by then. Each Update
 * first does the shared showing, greeting and wandering, then the kind's own timers; a bump pays
 * eggs, calls and starts a run. Wandering and looks use separate generators, so decoration never
 * shifts the walks.
 */
#include "world/animal.h"

#include <cmath>
#include <string>

#include "economy/bag_manager.h"
#include "meta/ui_manager.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/blob_shadow.h"
#include "platform/time/frame_clock.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "services/audio_manager.h"
#include "services/camera_manager.h"
#include "services/setting_manager.h"
#include "world/animal_clips.h"
#include "world/figure_builder.h"
#include "world/ground.h"
#include "world/model_kit.h"
#include "world/player.h"
#include "world/world_panel.h"

namespace tidewater {

namespace {
constexpr float kEggTime = 20;   // seconds from eggs taken to eggs again
constexpr float kCallTime = 10;  // seconds between calls
// Scales the wander radius when fleeing: a chick with radius 1 may run up to 4.5 away, a cow with
// 1.5 up to 6.75.
constexpr float kFleeMultiple = 4.5f;
// The longest a greeting waits after the animal comes out, so that a flock does not call as one.
constexpr float kMostGreetDelay = 0.5f;
}  // namespace

bool Animal::IsOut() const { return !home || home->Type() == GroundType::Show; }

bool Animal::SoundOn() {
  const SettingManager* settings = SettingManager::Instance();
  return !settings || settings->IsOpenSound();
}

// Takes its number from the wandering generator, so an extra call anywhere would shift every later
// walk of that animal.
float Animal::IdleTime() { return std::uniform_real_distribution<float>(2.0f, 2.5f)(random_); }

// Seeds the wandering generator before the first idle time is drawn from it; the other way round,
// all animals would begin with the same pause.
void Animal::Start() {
  random_.seed(seed);
  mode = GetGameObject().FindChild("Mode");
  canvas = GetGameObject().FindChild("Canvas");
  ai = GetComponent<tw::PathAgent>();
  if (ai) ai->SetMaxSpeed(normalSpeed);
  timer = IdleTime();
  // The search includes inactive objects because BuildAnimal leaves "Mode" switched off.
  anim = mode ? mode->GetComponentInChildren<tw::Animator>(true) : nullptr;
  if (tw::GameObject* voice = GetGameObject().FindChild("Voice")) audio = voice->GetComponent<tw::AudioSource>();
  // Looks and sounds draw from a generator of their own: the wandering above stays as it was.
  std::mt19937 looks(lookSeed);
  std::uniform_real_distribution<float> unit(0, 1);
  // The delay is drawn first and the call phase second; swapping them would change when each
  // animal greets and calls.
  greetDelay_ = unit(looks) * kMostGreetDelay;
  callPhase_ = unit(looks);
}

// Draws points in a cube until one falls inside the unit sphere, then drops the height. The
// horizontal distance therefore never exceeds radius times multiple, and points gather towards the
// animal more than in an even disc. The unused y still counts: leaving it out would change both
// the spread and the sequence of draws.
tw::Vector3 Animal::WanderPoint(float multiple) {
  // A point inside the unit sphere, flattened onto the land.
  std::uniform_real_distribution<float> unit(-1, 1);
  tw::Vector3 p;
  do {
    p = {unit(random_), unit(random_), unit(random_)};
  } while (p.x * p.x + p.y * p.y + p.z * p.z > 1);
  const tw::Vector3 at = GetTransform().Position();
  return {at.x + p.x * radius * multiple, at.y, at.z + p.z * radius * multiple};
}

void Animal::Update() {
  const bool out = IsOut();
  // Acts only on a change. It relies on the model and the volume being built switched off, which
  // matches out_ starting false, so an animal on land not yet bought stays hidden without any work
  // here.
  if (out != out_) {
    out_ = out;
    if (mode) mode->SetActive(out);
    if (auto* volume = GetComponent<tw::Collider>()) volume->SetEnabled(out);
    // Set once and never cleared, so an animal that is hidden and comes out again does not greet
    // twice.
    if (out && !greeted_) {
      greeted_ = true;
      greetIn_ = greetDelay_;
    }
  }
  if (!out) return;
  // Below zero means no greeting is due, so falling under zero both triggers the greeting and
  // disarms it. With 0.03 s to wait and frames of 1/60 s the count goes to about 0.013, then
  // -0.003, and the animal greets on the second frame.
  if (greetIn_ >= 0) {
    greetIn_ -= tw::Time::DeltaTime();
    if (greetIn_ < 0) Greet();
  }
  if (anim) {
    // Passes on the flags as the last frame left them; what is decided further down reaches the
    // animator on the next frame.
    anim->SetBool("Walk", isWalk);
    anim->SetBool("Run", isRun);
    PoseOnlyWhenSeen(anim, GetTransform().Position(), kSeenRadius);
  }
  if (!ai) return;
  // Still on the way, or waiting for a path: speed and flags stay as they are and the idle time
  // stands still. Without the pending check an animal would count as arrived between asking for a
  // path and getting it.
  if (ai->PathPending() || (ai->HasPath() && !ai->ReachedEndOfPath())) return;
  // Arriving is what ends a flight; only here does the speed drop back from maxSpeed.
  isRun = false;
  ai->SetMaxSpeed(normalSpeed);
  timer -= tw::Time::DeltaTime();
  if (timer >= 0) {
    isWalk = false;
    return;
  }
  // Refilled on setting off but counted down only after arrival, so a long walk does not use up
  // the next pause.
  timer = IdleTime();
  ai->SetDestination(WanderPoint(1));
  ai->SearchPath();
  isWalk = true;
}

// Works out the marker's visibility anew each frame, so other code only needs to set isShowCanvas.
// A missing camera manager or player does not hide it.
void Animal::LateUpdate() {
  if (!canvas) return;
  const CameraManager* cameras = CameraManager::Instance();
  const Player* player = Player::Instance();
  const bool special = cameras && cameras->IsShowNoMainCamera();
  canvas->SetActive(IsOut() && isShowCanvas && !special && !(player && player->IsGame()));
}

// The order is meet, call, flee. An animal without a path agent still pays and calls, it just does
// not run. The new destination replaces any walk under way, and Update ends the run on arrival.
void Animal::OnTriggerEnter(tw::Collider& other) {
  if (!other.CompareTag("Player") || !IsOut()) return;
  MeetPlayer();
  Call();
  if (!ai) return;
  ai->SetMaxSpeed(maxSpeed);
  ai->SetDestination(WanderPoint(kFleeMultiple));
  ai->SearchPath();
  isRun = true;
}

// The base must start first because it draws the phase used here. A phase of 0.25 sets the timer
// to 2.5 s, so the first regular call comes 7.5 s later; before the draw every chick would start
// at 0 and call together.
void Chick::Start() {
  Animal::Start();
  chickTimer = CallPhase(kCallTime);
}

// Plays without touching chickTimer, so the greeting leaves the spread of the regular calls
// intact.
void Chick::Greet() {
  if (audio && SoundOn()) audio->Play();
}

void Chick::Update() {
  Animal::Update();
  if (!IsOut()) return;
  // The state stays Idle for the whole wait, so the laying flag is what keeps each frame from
  // starting another routine. A new chick also begins Idle and waits the full time for its first
  // eggs.
  if (isLayEggs && states == ChickStates::Idle && !laying) {
    laying = true;
    StartRoutine(LayEggs(), "LayEggs");
  }
  chickTimer += tw::Time::DeltaTime();
  if (chickTimer >= kCallTime) Call();
}

tw::Routine Chick::LayEggs() {
  co_await tw::Wait(kEggTime);
  // HaveEgg is set before the flag is cleared, so Update finds no moment in which it could start
  // laying again.
  states = ChickStates::HaveEgg;
  isShowCanvas = true;
  laying = false;
}

// The timer restarts even when the sound is off, and a bump also comes through here, putting the
// next regular call a full period away.
void Chick::Call() {
  chickTimer = 0;
  if (audio && SoundOn()) audio->Play();
}

void Chick::MeetPlayer() {
  // Taken at once: a second bump while the eggs fly finds none.
  if (states != ChickStates::HaveEgg) return;
  // Returning to Idle also lets the next Update start the wait for new eggs.
  states = ChickStates::Idle;
  isShowCanvas = false;
  UiManager* ui = UiManager::Instance();
  const BagManager* bag = BagManager::Instance();
  const tw::Vector3 from = GetTransform().Position() + tw::Vector3{0, 0.7f, 0};
  // Without a bag the eggs have no row to fly to and end where they start.
  const tw::Vector3 to = bag ? bag->BagRowTarget(ResourceType::Egg) : from;
  // The eggs may land after the chick is gone, so the callback holds a reference it can test
  // rather than a bare pointer.
  tw::Ref<Chick> self(this);
  for (int i = 0; i < kEggs; ++i) {
    // Counted before the launch because with no UI the callback runs at once and takes it off
    // again.
    ++eggsFlying;
    const auto arrived = [self] {
      if (Chick* chick = self.Get()) --chick->eggsFlying;
      if (AudioManager* audio = AudioManager::Instance()) audio->PlayGetResourceAudio(0.2f);
      // Each egg is stored as it lands, so a restart keeps exactly the eggs that arrived.
      if (BagManager* arrivedBag = BagManager::Instance()) arrivedBag->AddBagItemNum(ResourceType::Egg, true, 1);
    };
    if (ui) {
      ui->CreateDropResources(from, to, ResourceType::Egg, arrived);
    } else {
      arrived();
    }
  }
}

void Cow::Update() {
  Animal::Update();
  if (!IsOut()) return;
  cowTimer += tw::Time::DeltaTime();
  if (cowTimer >= kCallTime) Call();
}

void Cow::Start() {
  Animal::Start();
  cowTimer = CallPhase(kCallTime);
}

// The check for a playing sound keeps a bump or a regular call from cutting off a moo halfway.
void Cow::Moo() {
  if (audio && SoundOn() && !audio->IsPlaying()) audio->Play();
}

// Goes to Moo rather than Call, because Call would reset cowTimer and so discard the phase that
// spreads the herd.
void Cow::Greet() { Moo(); }

void Cow::Call() {
  cowTimer = 0;
  Moo();
}

// Overriding with an empty body drops the whole reaction to a bump: no call, no meeting and no
// run.
void Npc::OnTriggerEnter(tw::Collider& /*other*/) {}

void Npc::Call() { cowTimer = 0; }

namespace {

// The name "Canvas" is what Animal::Start looks for. At a scale of 0.006 the 120 units come to
// 0.72 in the world. It starts hidden, and LateUpdate shows it once there are eggs.
tw::GameObject* Marker(tw::Scene& scene, tw::GameObject* parent) {
  tw::GameObject* o = scene.CreateObject("Canvas", parent);
  o->GetTransform().SetLocalPosition({0, 1.0f, 0});
  o->AddComponent<tw::RectTransform>()->SetSizeDelta({120, 120});
  auto* canvas = o->AddComponent<tw::Canvas>();
  canvas->SetRenderMode(tw::CanvasRenderMode::WorldSpace);
  canvas->SetWorldSize({120, 120});
  canvas->SetWorldScale(0.006f);
  canvas->SetSortOrder(3);
  o->AddComponent<WorldPanel>();
  tw::GameObject* icon = scene.CreateObject("Egg", o);
  icon->AddComponent<tw::RectTransform>()->SetStretch();
  icon->AddComponent<tw::UiImage>()->SetSprite("Egg");
  o->SetActive(false);
  return o;
}

// The animator of `mode`'s model: a figure brings one (given the animals' machine here); the others
// get it on "Mode" itself, whose children are the parts the clips move.
void Animate(tw::GameObject* mode, AnimalKind kind, unsigned lookSeed) {
  // The model must already be built under "Mode", otherwise a figure's own animator is not found
  // and a second one is added.
  auto* animator = mode->GetComponentInChildren<tw::Animator>(true);
  tw::GameObject* rig = animator ? &animator->GetGameObject() : mode;
  if (!animator) animator = rig->AddComponent<tw::Animator>();
  rig->AddComponent<AnimalStates>()->seed = lookSeed;
  rig->AddComponent<AnimalStates2>();
  animator->SetController(AnimalController(kind));
}

// The volume the player bumps and the egg marker above it.
void AddMeetingParts(tw::Scene& scene, tw::GameObject* o) {
  auto* volume = o->AddComponent<tw::SphereCollider>(0.45f, tw::Vector3{0, 0.3f, 0});
  // A trigger reports the player without blocking the way. It starts disabled because Update only
  // switches it when the animal comes out or goes in.
  volume->SetIsTrigger(true);
  volume->SetEnabled(false);
  Marker(scene, o);
}

// Its own sound source, quiet: a yard of animals is background, not an alarm.
void AddVoice(tw::GameObject* o, const tw::AudioClipPtr& clip, float volume) {
  // With no clip there is no "Voice" child, so audio stays null and the calls skip playing.
  if (!clip) return;
  auto* voice = o->CreateChild("Voice")->AddComponent<tw::AudioSource>();
  voice->SetClip(clip);
  voice->SetVolume(volume);
}

// Adds the agent before the animal, whose Start looks for it. The look seed uses unsigned
// arithmetic that wraps at 2^32, which sends neighbours far apart: seed 100 gives 3450571141 and
// seed 101 gives 1810039606.
template <class T>
T* Spawn(tw::GameObject& o, Ground* home, unsigned seed) {
  auto* agent = o.AddComponent<tw::PathAgent>();
  agent->SetEndReachedDistance(0.15f);
  auto* animal = o.AddComponent<T>();
  animal->home = home;
  animal->seed = seed;
  // A per-animal seed for its looks, well apart from its wandering's.
  animal->lookSeed = seed * 2654435761u + 97u;
  return animal;
}

// A chick's or a cow's model, shadow, voice and pace.
struct FarmBody {
  const char* model;
  float shadow;  // contact shadow radius
  float volume;  // of its call
  float normalSpeed, maxSpeed, radius;
};
constexpr FarmBody kChickBody{"chick", 0.2f, 0.22f, 1.0f, 3.0f, 1.0f};
constexpr FarmBody kCowBody{"cow", 0.5f, 0.3f, 0.8f, 2.0f, 1.5f};

// A chick or a cow: its model on its contact shadow, the volume the player bumps with the egg
// marker, and its voice.
template <class T>
T* FarmAnimal(tw::Scene& scene, tw::GameObject& o, tw::GameObject& mode, const ModelKit& kit, const FarmBody& body,
              const tw::AudioClipPtr& call, const AnimalBuild& build) {
  kit.Build(scene, &mode, body.model);
  mode.AddComponent<tw::BlobShadow>()->SetRadius(body.shadow);
  AddMeetingParts(scene, &o);
  AddVoice(&o, call, body.volume);
  T* animal = Spawn<T>(o, build.home, build.seed);
  // The defaults of Animal are replaced after the component is added, and Start reads normalSpeed,
  // so these lines must come before it runs.
  animal->normalSpeed = body.normalSpeed;
  animal->maxSpeed = body.maxSpeed;
  animal->radius = body.radius;
  return animal;
}

}  // namespace

Animal* BuildAnimal(tw::Scene& scene, tw::GameObject* parent, const std::string& name, const ModelKit& kit,
                    const AnimalBuild& build) {
  tw::GameObject* o = scene.CreateObject(name, parent);
  o->GetTransform().SetPosition(build.at);
  tw::GameObject* mode = scene.CreateObject("Mode", o);
  Animal* animal = nullptr;
  switch (build.kind) {
    case AnimalKind::Chick:
      animal = FarmAnimal<Chick>(scene, *o, *mode, kit, kChickBody, build.sounds.chick, build);
      break;
    case AnimalKind::Cow:
      animal = FarmAnimal<Cow>(scene, *o, *mode, kit, kCowBody, build.sounds.cow, build);
      break;
    case AnimalKind::Npc: {
      // Three looks of townsperson in turn; the figure brings its own shadow.
      static constexpr const char* kLooks[] = {"townsperson1", "townsperson2", "townsperson3"};
      // The remainder repeats the looks, so look 4 gives index 1, "townsperson2". It must not be
      // negative, as the remainder would then point before the array.
      kit.Build(scene, mode, kLooks[build.look % 3]);
      animal = Spawn<Npc>(*o, build.home, build.seed);
      animal->normalSpeed = 0.9f;
      // Equal to the normal speed, since a townsperson never runs.
      animal->maxSpeed = 0.9f;
      animal->radius = 1.5f;
      break;
    }
  }
  // Comes after the switch because it needs both the finished model and the look seed that Spawn
  // worked out.
  Animate(mode, build.kind, animal->lookSeed);
  // Hidden until the first Update finds the animal out; one without a home appears then at once.
  mode->SetActive(false);
  return animal;
}

int BuildAnimals(tw::Scene& scene, tw::GameObject& groundContent, const ModelKit& kit, const AnimalSounds& sounds,
                 const std::vector<IslandTownsperson>& townsfolk) {
  tw::GameObject* holder = scene.CreateObject("Animals");
  int chicks = 0, cows = 0, npcs = 0;
  for (int g = 0; g < groundContent.ChildCount(); ++g) {
    tw::GameObject* groundObject = groundContent.Child(g);
    auto* ground = groundObject->GetComponent<Ground>();
    tw::GameObject* resources = groundObject->FindChild(Ground::kResources);
    // Both parts are needed to place pens; a child lacking either is passed over without a
    // message.
    if (!ground || !resources) continue;
    for (int i = 0; i < resources->ChildCount(); ++i) {
      tw::GameObject* pen = resources->Child(i);
      const bool isChicks = pen->Name() == "Chickens";
      if (!isChicks && pen->Name() != "Cows") continue;
      // In front of the pen's gate, on the open land of its ground.
      const tw::Vector3 gate = pen->GetTransform().Position() + tw::Vector3{0, 0, -2.0f};
      const int count = isChicks ? 3 : 2;
      for (int n = 0; n < count; ++n) {
        AnimalBuild build;
        build.kind = isChicks ? AnimalKind::Chick : AnimalKind::Cow;
        // Chicks stand at -0.8, 0 and 0.8 across the gate, the two cows at -0.8 and 0.
        build.at = gate + tw::Vector3{-0.8f + 0.8f * static_cast<float>(n), 0, 0};
        build.home = ground;
        build.sounds = sounds;
        // The count runs on across all grounds and gives both name and seed: Chick_1 has seed 100,
        // Cow_1 seed 200. A pen added ahead of others therefore renumbers and reseeds the animals
        // of its kind that follow.
        const int number = isChicks ? ++chicks : ++cows;
        // Chicks wander from seed 100 and cows from 200 on, as they always have.
        build.seed = static_cast<unsigned>((isChicks ? 100 : 200) + number - 1);
        BuildAnimal(scene, holder, (isChicks ? "Chick_" : "Cow_") + std::to_string(number), kit, build);
      }
    }
  }
  for (const IslandTownsperson& t : townsfolk) {
    Ground* ground = nullptr;
    // Stops at the first ground with the wanted id. Unlike the pens, this needs no resources child
    // on the ground.
    for (int g = 0; g < groundContent.ChildCount() && !ground; ++g) {
      auto* candidate = groundContent.Child(g)->GetComponent<Ground>();
      if (candidate && candidate->Id() == t.ground) ground = candidate;
    }
    if (!ground) {
      tw::Log::Warning("Animals: no ground ", t.ground, " for a townsperson; it is left out");
      continue;
    }
    AnimalBuild build;
    build.kind = AnimalKind::Npc;
    // The spot is a flat offset from the ground's position, its y laid along the world's z.
    build.at = ground->GetTransform().Position() + tw::Vector3{t.place.x, 0, t.place.y};
    build.home = ground;
    // Read before the increment on the next line, so the first townsperson has look 0, seed 301
    // and the name Npc_1. A skipped spot uses up no number.
    build.look = npcs;
    build.seed = static_cast<unsigned>(300 + ++npcs);
    BuildAnimal(scene, holder, "Npc_" + std::to_string(npcs), kit, build);
  }
  return chicks + cows + npcs;
}

}  // namespace tidewater
