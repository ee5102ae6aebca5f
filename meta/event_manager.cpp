#include "meta/event_manager.h"

#include <cmath>
#include <string>
#include <utility>

#include "foundation/object_pool.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/random/random.h"
#include "platform/time/frame_clock.h"
#include "world/game_manager.h"
#include "world/ground.h"

namespace tidewater {

std::vector<tw::GameObject*> EventManager::OpenFreeGrounds() const {
  std::vector<tw::GameObject*> found;
  if (!grounds) return found;
  for (int i = 0; i < grounds->ChildCount(); ++i) {
    tw::GameObject* child = grounds->Child(i);
    const auto* ground = child->GetComponent<Ground>();
    tw::GameObject* model = child->FindChild(Ground::kModel);
    if (!ground || !model || !model->ActiveSelf() || ground->IsHaveBuild()) continue;
    found.push_back(model);
  }
  return found;
}

}  // namespace tidewater

namespace tidewater {

bool EventManager::IsCanCreateSceneEvent() const {
  return !isHaveSceneEvent && !sceneEventReserved && SceneEventTimer() < 0;
}

bool EventManager::ReserveSceneEvent() {
  if (!IsCanCreateSceneEvent()) return false;
  sceneEventReserved = true;
  return true;
}

float EventManager::SceneEventTimer() const {
  if (isHaveSceneEvent || sceneEventReserved) return kSceneEventCooldown;
  return static_cast<float>(kSceneEventCooldown - (tw::Time::TimeSinceStart() - sceneEventEndedAt));
}

void EventManager::SetIsHaveSceneEvent(bool have) {
  const bool was = isHaveSceneEvent || sceneEventReserved;
  isHaveSceneEvent = have;
  sceneEventReserved = false;
  if (!have && was) sceneEventEndedAt = tw::Time::TimeSinceStart();
  if (UiManager* ui = UiManager::Instance()) ui->ShowSceneEventRemind(have);
}

tw::GameObject* EventManager::CreateLostProperty(SceneEventType type) { return PlaceLostProperty(type, nullptr); }

tw::GameObject* EventManager::CreateLostProperty(SceneEventType type, tw::Vector3 owner) {
  return PlaceLostProperty(type, &owner);
}

tw::GameObject* EventManager::PlaceLostProperty(SceneEventType type, const tw::Vector3* owner) {
  const auto index = static_cast<std::size_t>(type);
  if (type == SceneEventType::GetLost || index >= 4) return nullptr;
  if (placedLostProperty.Get()) return nullptr;
  const tw::GameObject* prefab = index < lostPropertyTemplates.size() ? lostPropertyTemplates[index] : nullptr;
  if (!prefab) {
    tw::Log::Warning("EventManager: no lost-property template for type ", static_cast<int>(type));
    return nullptr;
  }
  // The free grounds are listed once and one is drawn: never a search without an end, and an island
  // whose open grounds all carry a building still gets its item.
  std::vector<tw::GameObject*> places = OpenFreeGrounds();
  if (places.empty() && grounds) {
    for (int i = 0; i < grounds->ChildCount(); ++i) {
      tw::GameObject* model = grounds->Child(i)->FindChild(Ground::kModel);
      if (model && model->ActiveInHierarchy()) places.push_back(model);
    }
  }
  if (places.empty() && entrance) places.push_back(entrance);
  if (owner && places.size() > 1) {
    std::vector<tw::GameObject*> away;
    for (tw::GameObject* place : places) {
      const tw::Vector3 p = place->GetTransform().Position();
      if (std::hypot(p.x - owner->x, p.z - owner->z) > kAwayFromOwner) away.push_back(place);
    }
    if (!away.empty()) places = std::move(away);
  }
  if (places.empty()) {
    tw::Log::Warning("EventManager: no open land to place a lost item on");
    return nullptr;
  }
  tw::GameObject* place = places[static_cast<std::size_t>(tw::Random::Range(0, static_cast<int>(places.size())))];
  const GameManager* game = GameManager::Instance();
  tw::GameObject* item =
      ObjectPool::Instance().Spawn(*prefab, "LostProperty_" + std::to_string(index), game ? game->Content() : nullptr);
  if (!item) return nullptr;
  item->SetName(kLostPropertyName);
  item->GetTransform().SetPosition(place->GetTransform().Position());
  placedLostProperty = item;
  return item;
}

void EventManager::PickUpLostProperty(tw::GameObject* item) {
  if (!item) return;
  if (placedLostProperty.Get() == item) placedLostProperty = nullptr;
  ObjectPool::Instance().Unspawn(item);
}

void EventManager::ShowEntrance(bool show) {
  if (entrance) entrance->SetActive(show);
}

}  // namespace tidewater
