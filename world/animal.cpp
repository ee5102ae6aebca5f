#include "world/animal.h"

#include <cmath>
#include <string>

#include "economy/bag_manager.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/nav/path_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/time/frame_clock.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"
#include "services/audio_manager.h"
#include "services/camera_manager.h"
#include "world/ground.h"
#include "world/model_kit.h"
#include "world/player.h"
#include "world/world_panel.h"

namespace tidewater {

namespace {
constexpr float kEggTime = 20;   // seconds from eggs taken to eggs again
constexpr float kCallTime = 10;  // seconds between calls
constexpr float kFleeMultiple = 4.5f;
}  // namespace

bool Animal::IsOut() const { return home && home->Type() == GroundType::Show; }

float Animal::IdleTime() { return std::uniform_real_distribution<float>(2.0f, 2.5f)(random_); }

void Animal::Start() {
  random_.seed(seed);
  mode = GetGameObject().FindChild("Mode");
  canvas = GetGameObject().FindChild("Canvas");
  ai = GetComponent<tw::PathAgent>();
  if (ai) ai->SetMaxSpeed(normalSpeed);
  timer = IdleTime();
}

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
  if (out != out_) {
    out_ = out;
    if (mode) mode->SetActive(out);
    if (auto* volume = GetComponent<tw::Collider>()) volume->SetEnabled(out);
  }
  if (!out || !ai) return;
  if (ai->PathPending() || (ai->HasPath() && !ai->ReachedEndOfPath())) return;
  isRun = false;
  ai->SetMaxSpeed(normalSpeed);
  timer -= tw::Time::DeltaTime();
  if (timer >= 0) {
    isWalk = false;
    return;
  }
  timer = IdleTime();
  ai->SetDestination(WanderPoint(1));
  ai->SearchPath();
  isWalk = true;
}

void Animal::LateUpdate() {
  if (!canvas) return;
  const CameraManager* cameras = CameraManager::Instance();
  const Player* player = Player::Instance();
  const bool special = cameras && cameras->IsShowNoMainCamera();
  canvas->SetActive(IsOut() && isShowCanvas && !special && !(player && player->IsGame()));
}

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

void Chick::Update() {
  Animal::Update();
  if (!IsOut()) return;
  if (isLayEggs && states == ChickStates::Idle && !laying) {
    laying = true;
    StartRoutine(LayEggs(), "LayEggs");
  }
  chickTimer += tw::Time::DeltaTime();
  if (chickTimer >= kCallTime) Call();
}

tw::Routine Chick::LayEggs() {
  co_await tw::Wait(kEggTime);
  states = ChickStates::HaveEgg;
  isShowCanvas = true;
  laying = false;
}

void Chick::Call() { chickTimer = 0; }

void Chick::MeetPlayer() {
  // Taken at once: a second bump while the eggs fly finds none.
  if (states != ChickStates::HaveEgg) return;
  states = ChickStates::Idle;
  isShowCanvas = false;
  UiManager* ui = UiManager::Instance();
  const BagManager* bag = BagManager::Instance();
  const tw::Vector3 from = GetTransform().Position() + tw::Vector3{0, 0.7f, 0};
  const tw::Vector3 to = bag ? bag->BagRowTarget(ResourceType::Egg) : from;
  tw::Ref<Chick> self(this);
  for (int i = 0; i < kEggs; ++i) {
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

void Cow::Call() { cowTimer = 0; }

namespace {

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

template <class T>
T* Spawn(tw::Scene& scene, tw::GameObject* holder, const std::string& name, const ModelKit& kit, const char* model,
         Ground* home, tw::Vector3 at, unsigned seed) {
  tw::GameObject* o = scene.CreateObject(name, holder);
  o->GetTransform().SetPosition(at);
  tw::GameObject* mode = scene.CreateObject("Mode", o);
  kit.Build(scene, mode, model);
  mode->SetActive(false);
  auto* volume = o->AddComponent<tw::SphereCollider>(0.45f, tw::Vector3{0, 0.3f, 0});
  volume->SetIsTrigger(true);
  volume->SetEnabled(false);
  auto* agent = o->AddComponent<tw::PathAgent>();
  agent->SetEndReachedDistance(0.15f);
  Marker(scene, o);
  auto* animal = o->AddComponent<T>();
  animal->home = home;
  animal->seed = seed;
  return animal;
}

}  // namespace

int BuildAnimals(tw::Scene& scene, tw::GameObject& groundContent, const ModelKit& kit) {
  tw::GameObject* holder = scene.CreateObject("Animals");
  int chicks = 0, cows = 0;
  for (int g = 0; g < groundContent.ChildCount(); ++g) {
    tw::GameObject* groundObject = groundContent.Child(g);
    auto* ground = groundObject->GetComponent<Ground>();
    tw::GameObject* resources = groundObject->FindChild(Ground::kResources);
    if (!ground || !resources) continue;
    for (int i = 0; i < resources->ChildCount(); ++i) {
      tw::GameObject* pen = resources->Child(i);
      const bool isChicks = pen->Name() == "Chickens";
      if (!isChicks && pen->Name() != "Cows") continue;
      // In front of the pen's gate, on the open land of its ground.
      const tw::Vector3 gate = pen->GetTransform().Position() + tw::Vector3{0, 0, -2.0f};
      const int count = isChicks ? 3 : 2;
      for (int n = 0; n < count; ++n) {
        const tw::Vector3 at = gate + tw::Vector3{-0.8f + 0.8f * static_cast<float>(n), 0, 0};
        if (isChicks) {
          const auto seed = static_cast<unsigned>(100 + chicks++);
          auto* chick = Spawn<Chick>(scene, holder, "Chick_" + std::to_string(chicks), kit, "chick", ground, at, seed);
          chick->normalSpeed = 1.0f;
          chick->maxSpeed = 3.0f;
        } else {
          const auto seed = static_cast<unsigned>(200 + cows++);
          auto* cow = Spawn<Cow>(scene, holder, "Cow_" + std::to_string(cows), kit, "cow", ground, at, seed);
          cow->normalSpeed = 0.8f;
          cow->maxSpeed = 2.0f;
          cow->radius = 1.5f;
        }
      }
    }
  }
  return chicks + cows;
}

}  // namespace tidewater
