#include "world/pool_controller.h"

#include "commerce/drone_controller.h"
#include "economy/bag_manager.h"
#include "foundation/color_manager.h"
#include "foundation/config.h"
#include "meta/event_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/fx/particle_system.h"
#include "platform/log/log.h"
#include "services/all_ads_manager.h"
#include "services/audio_manager.h"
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

}  // namespace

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
  ApplyVisuals();
}

void PoolController::ApplyVisuals() {
  if (states == PoolStates::Fry) ApplyLook(waterWave, fishLeft, fishRight, kStockedLook);
  if (states == PoolStates::Collect) ApplyLook(waterWave, fishLeft, fishRight, kRipeLook);
}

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

void PoolController::Fry() {
  states = PoolStates::Collect;
  ApplyVisuals();
  if (fish) fish->Play();
}

void PoolController::Harvest() {
  ClearCatch();
  if (EventManager* events = EventManager::Instance()) events->OnPondHarvest(GetTransform().Position());
  DropFish();
  if (AllAdsManager* ads = AllAdsManager::Instance(); ads && ads->IsFirstGame()) ads->SetIsFirstGame(false);
  if (PoolManager* pools = PoolManager::Instance()) pools->CheckFishPoolStates(GetGameObject().Parent());
}

void PoolController::DroneFishing(DroneController& drone) {
  if (!drone.TakeNetContact()) return;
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
  for (int i = 0; i < Config::poolFishNum; ++i) {
    if (ui) ui->CreateDropResourcesForDrone(from, resourceType, &drone.GetGameObject());
    drone.AddResourcesNum();
  }
}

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
