/*
 * Keeps one pond section in its cycle of empty, stocked, ripe and empty again, and draws what that
 * state looks like. Awake finds the effects and the water and takes the fish kind from the pond
 * two levels up. Both ways of taking a catch empty the section first and then have PoolManager
 * work out the pond's state anew. Update reads the state each frame, so a change reaches the water
 * and the swimmers without a call of its own.
 */
#include "world/pool_controller.h"

#include <algorithm>
#include <cmath>

#include "commerce/drone_controller.h"
#include "economy/bag_manager.h"
#include "foundation/color_manager.h"
#include "foundation/config.h"
#include "meta/event_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/time/frame_clock.h"
#include "services/all_ads_manager.h"
#include "services/audio_manager.h"
#include "world/effect.h"
#include "world/player.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

tw::ParticleSystem* ChildSystem(const tw::GameObject& section, const char* name) {
  const tw::GameObject* child = section.FindChild(name);
  return child ? child->GetComponent<tw::ParticleSystem>() : nullptr;
}

struct SectionLook {
  float waveRate;
  float waveSize;
  tw::MinMaxFloat fishSize;
  float fishRate;
};

constexpr SectionLook kStockedLook{1.0f, 1.5f, {0.4f, 0.5f}, 0.2f};
constexpr SectionLook kRipeLook{5.0f, 2.8f, {0.6f, 0.8f}, 0.8f};

void ApplyLook(tw::ParticleSystem* wave, tw::ParticleSystem* left, tw::ParticleSystem* right, const SectionLook& look) {
  if (wave) {
    wave->Settings().emissionRate = look.waveRate;
    wave->Settings().startSize = look.waveSize;
  }
  for (tw::ParticleSystem* side : {left, right}) {
    if (!side) continue;
    side->Settings().emissionRate = look.fishRate;
    side->Settings().startSize = look.fishSize;
  }
}

constexpr float kColourEase = 1.6f;  // colour change per second while the water is seen
constexpr float kLeapSeconds = 0.7f;
constexpr float kLeapHeight = 0.55f;
constexpr float kPi = 3.14159265f;

tw::Color Mix(tw::Color a, tw::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

// Stops exactly on the goal instead of passing it: from 0.30 towards 0.35 with a step of 0.08 the
// result is 0.35. Update compares colours for equality, so an overshoot would keep the water
// flickering.
float Toward(float from, float to, float step) {
  return from < to ? std::min(to, from + step) : std::max(to, from - step);
}

}  // namespace

tw::Color PoolController::WaterColour(tw::Color base, PoolStates s) {
  switch (s) {
    case PoolStates::Null: {
      // Empty water is still and murky: the pond's colour drained towards a grey olive.
      const float luma = 0.3f * base.r + 0.59f * base.g + 0.11f * base.b;
      // The target is built from the base's brightness, so dark water stays dark. A mid grey of
      // 0.5 has a luma of 0.5 and a target of {0.5, 0.48, 0.34}, which gives about {0.5, 0.487,
      // 0.396}.
      return Mix(base, {luma * 0.8f + 0.1f, luma * 0.8f + 0.08f, luma * 0.62f + 0.03f}, 0.65f);
    }
    case PoolStates::Fry:
      return Mix(base, {0.27f, 0.62f, 0.5f}, 0.4f);
    case PoolStates::Collect:
      return Mix(base, {0.32f, 0.88f, 0.96f}, 0.55f);
  }
  return base;
}

void PoolController::Awake() {
  tw::GameObject& self = GetGameObject();
  fish = self.GetComponent<tw::ParticleSystem>();
  if (!fish) fish = ChildSystem(self, kFish);
  waterWave = ChildSystem(self, kWaterWave);
  fishLeft = ChildSystem(self, kFishLeft);
  fishRight = ChildSystem(self, kFishRight);

  const tw::GameObject* content = self.Parent();
  const tw::GameObject* pond = content ? content->Parent() : nullptr;
  if (const auto* whole = pond ? pond->GetComponent<WholeFishPondController>() : nullptr) {
    resourceType = whole->Type();
  } else {
    tw::Log::Warning("PoolController: section '", self.Name(), "' is not under a pond's Content; it yields ",
                     ResourceTypeName(resourceType));
  }
  if (const ColorManager* colors = ColorManager::Instance()) {
    const tw::Color tint = colors->FactoryFishColor(Player::GetFishColorIndex(resourceType));
    for (tw::ParticleSystem* side : {fishLeft, fishRight}) {
      if (side) side->Settings().startColor = tint;
    }
  }
  // Rings and leaping fish are scenery: seeded here, so that they never draw on the game's source.
  const uint64_t seed = ScenerySeed(self);
  uint64_t offset = 0;
  for (tw::ParticleSystem* p : {waterWave, fishLeft, fishRight}) {
    // Counted before the null test, so each system keeps its own seed whichever of the others are
    // absent: the rings take offset 1, the left fish 2 and the right fish 3. A non-zero seed is
    // left alone.
    ++offset;
    if (p && p->Settings().seed == 0) p->Settings().seed = seed + offset * 0x9E3779B97F4A7C15ULL;
  }
  random_.Seed(seed);
  if (tw::GameObject* mode = self.FindChild(WholeFishPondController::kSectionMode)) {
    water_ = mode->GetComponent<tw::MeshRenderer>();
    if (water_) {
      waterBase_ = water_->GetColor();
      const tw::Vector3 size = water_->Shape().size;
      const tw::Vector3 scale = mode->GetTransform().LocalScale();
      // Half the drawn size, with the z extent kept in halfSize_.y: a shape 2 wide at scale 1.5
      // gives 1.5. A shape without width or depth leaves the default.
      if (size.x > 0 && size.z > 0) halfSize_ = {size.x * scale.x / 2, size.z * scale.z / 2};
      water_->SetColor(WaterColour(waterBase_, states));
    }
  }
  ApplyVisuals();
}

void PoolController::Update() {
  const tw::RenderSystem& render = tw::RenderSystem::Current();
  const float reach = std::max(halfSize_.x, halfSize_.y) + 1.5f;
  const bool seen = render.DrawnLately() && render.SeenLately(GetTransform().Position(), reach);
  const float dt = tw::Time::DeltaTime();
  if (water_) {
    const tw::Color target = WaterColour(waterBase_, states);
    tw::Color now = water_->GetColor();
    if (now != target) {
      // Unseen water takes a step of 1, enough to cross the whole range between 0 and 1, so it
      // already has the right colour when it comes into view.
      const float step = seen ? kColourEase * dt : 1.0f;
      now = {Toward(now.r, target.r, step), Toward(now.g, target.g, step), Toward(now.b, target.b, step), target.a};
      water_->SetColor(now);
    }
  }
  const bool lively = seen && states != PoolStates::Null;
  if (lively != effectsShown_) {
    effectsShown_ = lively;
    for (tw::ParticleSystem* p : {waterWave, fishLeft, fishRight}) {
      if (!p) continue;
      if (lively) {
        p->Play();
      } else {
        p->Stop();
      }
    }
  }
  const bool swimming = seen && states == PoolStates::Collect;
  // Made once and then switched with their root, so the fish keep their places while hidden.
  // Without a scene nothing is made and Swim finds an empty list.
  if (swimming && swimmers_.empty()) MakeSwimmers();
  if (swimmersRoot_ && swimmersRoot_->ActiveSelf() != swimming) swimmersRoot_->SetActive(swimming);
  if (swimming) Swim(dt);
}

void PoolController::MakeSwimmers() {
  tw::Scene* scene = GetScene();
  if (!scene) return;
  tw::Color tint{0.95f, 0.55f, 0.2f};
  if (const ColorManager* colors = ColorManager::Instance()) {
    tint = colors->FactoryFishColor(Player::GetFishColorIndex(resourceType));
  }
  // Seen through the water, a fish is its own colour drowned a little in the water's.
  const tw::Color body = Mix(tint, WaterColour(waterBase_, PoolStates::Collect), 0.25f);
  swimmersRoot_ = scene->CreateObject(kSwimmers, &GetGameObject());
  swimmersRoot_->GetTransform().SetLocalPosition({0, 0.03f, 0});
  // Fish scale with the shorter side, within limits: a half size of 1 gives 0.35, while 0.5 would
  // give 0.175 and is raised to 0.2.
  const float length = std::clamp(std::min(halfSize_.x, halfSize_.y) * 0.35f, 0.2f, 0.45f);
  for (int i = 0; i < kSwimmerCount; ++i) {
    tw::GameObject* fish = scene->CreateObject("Swimmer", swimmersRoot_);
    auto part = [&](const char* name, const tw::MeshShape& shape, tw::Vector3 at, tw::Vector3 euler,
                    tw::Vector3 scale) {
      tw::GameObject* g = scene->CreateObject(name, fish);
      g->GetTransform().SetLocalPosition(at);
      g->GetTransform().SetLocalEulerAngles(euler);
      g->GetTransform().SetLocalScale(scale);
      auto* r = g->AddComponent<tw::MeshRenderer>();
      r->SetShape(shape);
      r->SetColor(body);
    };
    part("Body", tw::MeshShape::Sphere(0.5f, 6, 4), {}, {}, {length * 0.42f, length * 0.3f, length});
    // The tail sits at negative z, so the nose points along positive z; the yaw in Swim counts on
    // that.
    part("Tail", tw::MeshShape::Cone(0.5f, 1.0f, 4), {0, 0, -length * 0.55f}, {-90, 0, 0},
         {length * 0.4f, length * 0.35f, length * 0.12f});
    const float direction = i % 2 == 0 ? 1.0f : -1.0f;
    swimmerState_.push_back(
        {fish, random_.Range(0.0f, 2 * kPi), direction * random_.Range(0.6f, 1.1f), random_.Range(1.0f, 5.0f), -1.0f});
    swimmers_.push_back(fish);
  }
}

// swimTime_ moves on only while the fish are shown, so the waits between leaps pause with them and
// hidden fish do not all leap on their return.
void PoolController::Swim(float dt) {
  swimTime_ += dt;
  for (std::size_t i = 0; i < swimmerState_.size(); ++i) {
    Swimmer& s = swimmerState_[i];
    s.phase += s.speed * dt;
    // Each fish rounds its own ellipse inside the water, the next one a little further in.
    const float reach = 0.62f - 0.14f * static_cast<float>(i % 3);
    const float rx = halfSize_.x * reach, rz = halfSize_.y * reach;
    const tw::Vector3 at{std::cos(s.phase) * rx, 0, std::sin(s.phase) * rz};
    const float sign = s.speed < 0 ? -1.0f : 1.0f;
    // The tangent of the ellipse, turned round for a fish with negative speed so that it does not
    // swim tail first. At phase 0 with positive speed dx is 0 and dz is rz, a yaw of 0.
    const float dx = -std::sin(s.phase) * rx * sign, dz = std::cos(s.phase) * rz * sign;
    const float yaw = std::atan2(dx, dz) * (180.0f / kPi);
    float height = 0, pitch = 0;
    // A leapAge of 0 or more means a leap, and -1 means swimming. Halfway through, u is 0.5: the
    // height is at its top of 0.55 and the pitch is level.
    if (s.leapAge >= 0) {
      s.leapAge += dt;
      const float u = std::min(1.0f, s.leapAge / kLeapSeconds);
      height = kLeapHeight * std::sin(kPi * u);
      pitch = -55.0f + 110.0f * u;  // nose up out of the water, nose down into it
      if (u >= 1) {
        s.leapAge = -1;
        s.leapAt = swimTime_ + random_.Range(3.0f, 8.0f);
        if (tw::Scene* scene = GetScene()) {
          WaterSplash::On(*scene, GetGameObject()).Play(s.fish->GetTransform().Position(), 0.35f);
        }
      }
    } else if (swimTime_ >= s.leapAt) {
      s.leapAge = 0;
    }
    s.fish->GetTransform().SetLocalPosition(at + tw::Vector3{0, height, 0});
    s.fish->GetTransform().SetLocalEulerAngles({pitch, yaw, 0});
  }
}

void PoolController::ApplyVisuals() {
  if (states == PoolStates::Fry) ApplyLook(waterWave, fishLeft, fishRight, kStockedLook);
  if (states == PoolStates::Collect) ApplyLook(waterWave, fishLeft, fishRight, kRipeLook);
}

// The argument is the state the caller expects, not the one it wants. The pond's countdown relies
// on this: it makes the same call on all open sections, and one out of step, such as an empty
// section told Fry, is passed over.
void PoolController::ChangeStates(PoolStates s) {
  if (s != states) return;
  switch (s) {
    case PoolStates::Null:
      states = PoolStates::Fry;
      ApplyVisuals();
      if (fish) fish->Play();
      break;
    case PoolStates::Fry:
      Fry();
      break;
    case PoolStates::Collect:
      Harvest();
      break;
  }
}

// Leaves the pond's state as it is; unlike a harvest, nothing here asks PoolManager to derive it
// again.
void PoolController::Fry() {
  states = PoolStates::Collect;
  ApplyVisuals();
  if (fish) fish->Play();
}

// The section must be empty before the pond is checked, or it would still count as ripe. With
// three open ripe sections the first two harvests leave the pond at Collect, and the third makes
// it Null, which starts the restock.
void PoolController::Harvest() {
  ClearCatch();
  if (EventManager* events = EventManager::Instance()) events->OnPondHarvest(GetTransform().Position());
  DropFish();
  if (AllAdsManager* ads = AllAdsManager::Instance(); ads && ads->IsFirstGame()) ads->SetIsFirstGame(false);
  if (PoolManager* pools = PoolManager::Instance()) pools->CheckFishPoolStates(GetGameObject().Parent());
}

void PoolController::DroneFishing(DroneController& drone) {
  if (!drone.TakeNetContact()) return;
  // The net comes down in the water under the drone: a splash there, scenery only.
  const tw::RenderSystem& render = tw::RenderSystem::Current();
  tw::Vector3 at = drone.GetTransform().Position();
  // The drone's own height is dropped, as the splash belongs at the section's level.
  at.y = GetTransform().Position().y;
  if (tw::Scene* scene = GetScene(); scene && render.DrawnLately() && render.SeenLately(at, 2.0f)) {
    WaterSplash::On(*scene, GetGameObject()).Play(at, 0.7f);
  }
  if (states != PoolStates::Collect) {
    drone.FishingComplete();
    return;
  }
  ClearCatch();
  if (PoolManager* pools = PoolManager::Instance()) pools->CheckFishPoolStates(GetGameObject().Parent());
  // Told first, so a load that fills on these fish ends on its way home.
  drone.FishingComplete();
  UiManager* ui = UiManager::Instance();
  const tw::Vector3 from = GetTransform().Position() + tw::Vector3{0, 0.2f, 0};
  // The load grows whether or not there is a UI to show the flight, unlike DropFish, where the
  // count waits for the landing.
  for (int i = 0; i < Config::poolFishNum; ++i) {
    if (ui) ui->CreateDropResourcesForDrone(from, resourceType, &drone.GetGameObject());
    drone.AddResourcesNum();
  }
}

// Tells nobody: both callers go on to CheckFishPoolStates, without which the pond would not learn
// that this section is empty.
void PoolController::ClearCatch() {
  states = PoolStates::Null;
  if (fish) {
    fish->Stop(true);
    // A "Fish" effect of its own object is switched off and on so nothing of the catch lingers;
    // the section's own object stays on, since switching it would take it out of the pond.
    tw::GameObject& holder = fish->GetGameObject();
    if (&holder != &GetGameObject()) {
      holder.SetActive(false);
      holder.SetActive(true);
    }
  }
}

void PoolController::DropFish() {
  UiManager* ui = UiManager::Instance();
  if (!ui) return;
  // A local copy for the landing callback, which captures it by value instead of the section, so
  // the section need not outlive the flight.
  const ResourceType type = resourceType;
  const BagManager* bag = BagManager::Instance();
  const tw::Vector3 target = bag ? bag->BagRowTarget(type) : tw::Vector3::Zero();
  const tw::Vector3 from = GetTransform().Position() + tw::Vector3{0, 0.7f, 0};
  for (int i = 0; i < Config::poolFishNum; ++i) {
    ui->CreateDropResources(from, target, type, [type] {
      if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayDropAudio(0.5f);
        audio->PlayGetResourceAudio(0.2f);
      }
      // Looked up on arrival: the flight may outlive the bag of the scene it started in.
      if (BagManager* arrived = BagManager::Instance()) {
        arrived->AddBagItemNum(type, false, 1);
        arrived->DelaySaveBagData();
      }
    });
  }
}

}  // namespace tidewater
