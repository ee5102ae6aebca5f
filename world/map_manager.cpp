/*
 * Passes map events from the hub to the parts of the map panel and moves the player when a travel
 * button is used. Parts register through Bind, and MapManager forwards ground states, shop
 * unlocks, travel points and the player's ground to them; each part reacts only to its own id. The
 * player's ground comes from MapCheck volumes or from a single check on the hub's first update.
 * Parts must leave the hub in OnDestroy, since it holds plain pointers.
 */
#include "world/map_manager.h"

#include <algorithm>

#include "commerce/cannery_controller.h"
#include "meta/ui_manager.h"
#include "platform/core/game_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/ui_image.h"
#include "world/data_manager.h"
#include "world/ground.h"
#include "world/player.h"

namespace tidewater {
namespace {

// Null and repeated registrations are ignored, so no observer is called twice for one event.
template <class T>
void AddOnce(std::vector<T*>& list, T* o) {
  if (o && std::find(list.begin(), list.end(), o) == list.end()) list.push_back(o);
}

// Compares bare addresses, so `o` must have been converted from the same interface pointer that
// was registered.
template <class T>
void Drop(std::vector<T*>& list, const void* o) {
  std::erase_if(list, [o](T* item) { return static_cast<const void*>(item) == o; });
}

void SetActive(tw::GameObject* o, bool active) {
  if (o) o->SetActive(active);
}

}  // namespace

void MapManager::RegisterMapObserver(MapObserver* o) { AddOnce(mapObservers, o); }
void MapManager::RegisterMapBuyMessageObserver(MapBuyMessageObserver* o) { AddOnce(mapBuyMessageObservers, o); }
void MapManager::RegisterTravelObserver(TravelObserver* o) { AddOnce(travelObservers, o); }

void MapManager::RemoveObserver(const void* o) {
  Drop(mapObservers, o);
  Drop(mapBuyMessageObservers, o);
  Drop(travelObservers, o);
}

// Loops over a copy of the list, as the other notifications do, so an observer may register or
// leave during the call without invalidating the loop.
void MapManager::NotifyMapGroundChange(int id, GroundType type) {
  for (MapObserver* o : std::vector(mapObservers)) o->GroundChangeNotify(id, type);
}

// The old marker is hidden before the new one shows, and lastId is already the new id when
// NewPositionShow runs. On the first report lastId is -1 and there is nothing to hide.
void MapManager::NotifyPlayerPositionChange(int id) {
  if (lastId != -1) {
    for (MapObserver* o : std::vector(mapObservers)) o->OldPositionHide(lastId);
  }
  lastId = id;
  for (MapObserver* o : std::vector(mapObservers)) o->NewPositionShow(id);
}

void MapManager::NotifyShopUnlock(int id, bool unlock) {
  for (MapBuyMessageObserver* o : std::vector(mapBuyMessageObservers)) o->ShopBugChange(id, unlock);
}

void MapManager::NotifyTravelChange(int id) {
  for (TravelObserver* o : std::vector(travelObservers)) o->OnTravelChange(id);
}

// Acts once; if a volume has already reported a ground, that report stands.
void MapManager::Update() {
  if (!isFirst) return;
  isFirst = false;
  if (lastId == -1) ReportGroundUnderPlayer();
}

// Compares x and z only, so the player's height does not matter. The first open ground whose box
// holds the player wins; if none does, nothing is reported.
void MapManager::ReportGroundUnderPlayer() {
  const Player* player = Player::Instance();
  const DataManager* data = DataManager::Instance();
  if (!player || !data || !data->groundContent) return;
  const tw::Vector3 p = player->GetTransform().Position();
  for (int i = 0; i < data->groundContent->ChildCount(); ++i) {
    const auto* ground = data->groundContent->Child(i)->GetComponent<Ground>();
    if (!ground || ground->Type() != GroundType::Show || !ground->aPathCollider) continue;
    const auto* box = ground->aPathCollider->GetComponent<tw::BoxCollider>();
    if (!box) continue;
    const tw::Aabb b = box->Bounds();
    if (p.x >= b.min.x && p.x <= b.max.x && p.z >= b.min.z && p.z <= b.max.z) {
      NotifyPlayerPositionChange(ground->Id());
      return;
    }
  }
}

// The id comes from the parent's Ground, and entering the ground already recorded is ignored.
void MapCheck::OnTriggerEnter(tw::Collider& other) {
  if (!other.CompareTag("Player")) return;
  const tw::GameObject* parent = GetGameObject().Parent();
  const auto* ground = parent ? parent->GetComponent<Ground>() : nullptr;
  MapManager* map = MapManager::Instance();
  if (ground && map && map->LastId() != ground->Id()) map->NotifyPlayerPositionChange(ground->Id());
}

void MapGround::Bind(MapManager& map) {
  tw::GameObject& self = GetGameObject();
  icon = self.FindChild("Icon");
  what = self.FindChild("What");
  gun = self.FindChild("Gun");
  player = self.FindChild("Player");
  SetActive(player, false);
  map.RegisterMapObserver(this);
}

// The cast matters: with two base classes the MapObserver part can lie at another address than the
// component, and the hub compares addresses.
void MapGround::OnDestroy() {
  if (MapManager* map = MapManager::Instance()) map->RemoveObserver(static_cast<MapObserver*>(this));
}

void MapGround::GroundChangeNotify(int id, GroundType type) {
  if (id != groundId) return;
  shown = type;
  const bool bought = type == GroundType::Show;
  if (background) background->SetEnabled(bought);
  SetActive(icon, bought);
  SetActive(gun, bought);
  // Both offered states show the mark, but only the one that takes gold pulses.
  SetActive(what, type == GroundType::NeedGold || type == GroundType::NeedPlotOfLand);
  if (!what) return;
  if (type == GroundType::NeedGold) {
    // A repeated NeedGold keeps the running pulse instead of stacking a second. It swings between
    // scale 1 and 1.15, half a second each way.
    if (!whatPulse.IsActive()) {
      what->GetTransform().SetLocalScale(tw::Vector3::One());
      whatPulse = tw::Tweens::Scale(what, 1.15f, 0.5f).SetEase(tw::Ease::InOutSine).SetLoops(-1, tw::LoopType::Yoyo);
    }
  } else if (type == GroundType::NeedPlotOfLand) {
    // Killing the tween leaves the scale wherever it was, so it is set back to 1.
    whatPulse.Kill();
    what->GetTransform().SetLocalScale(tw::Vector3::One());
  }
}

void MapGround::OldPositionHide(int id) {
  if (id == groundId) SetActive(player, false);
}

void MapGround::NewPositionShow(int id) {
  if (id != groundId) return;
  SetActive(player, true);
  tw::GameObject* parent = GetGameObject().Parent();
  // The entry handed to the hub is this cell's grandparent, or null if the cell has no parent.
  if (MapManager* map = MapManager::Instance()) map->SetItem(parent ? parent->Parent() : nullptr);
}

void ShopBuyMessage::Bind(MapManager& map) {
  group = GetComponent<tw::OpacityGroup>();
  // Hides the sign by opacity, leaving its object's active state alone.
  if (group) group->SetAlpha(0);
  map.RegisterMapBuyMessageObserver(this);
}

void ShopBuyMessage::OnDestroy() {
  if (MapManager* map = MapManager::Instance()) map->RemoveObserver(static_cast<MapBuyMessageObserver*>(this));
}

void ShopBuyMessage::ShopBugChange(int id, bool isShow) {
  if (id == messageId && group) group->SetAlpha(isShow ? 1.0f : 0.0f);
}

void TravelController::Bind(MapManager& map) {
  map.RegisterTravelObserver(this);
  // The hub calls observers directly, so a switched-off button still hears the event that shows
  // it.
  GetGameObject().SetActive(false);
}

void TravelController::OnDestroy() {
  if (MapManager* map = MapManager::Instance()) map->RemoveObserver(static_cast<TravelObserver*>(this));
}

void TravelController::OnTravelChange(int id) {
  // The lower bound keeps a button with the default travelId of -1 from ever matching.
  if (id == travelId && travelId >= 0) GetGameObject().SetActive(true);
}

void TravelController::Travel() {
  Player* player = Player::Instance();
  if (!player || !target) return;
  // The house, the cannery's hall and a running payment each end on their own way out; a jump
  // across the island would leave them half done.
  const CanneryController* cannery = CanneryController::Instance();
  if (player->IsIndoor() || player->IsOpenGround() || (cannery && cannery->InHall())) return;
  const tw::Vector3 to = target->GetTransform().Position();
  const tw::Vector3 at = player->GetTransform().Position();
  // Height is kept and only z is pulled back: a target at z 10 lands the player at z 8.5.
  player->GetTransform().SetPosition({to.x, at.y, to.z - kLandingBack});
  UiManager* ui = UiManager::Instance();
  if (!ui) return;
  ui->HideMapPanelForTravel();
  // Captures nothing and looks the manager up again, so no pointer has to stay valid until the
  // callback runs.
  ui->ShowBlackPanel2([] {
    // The map opened again meanwhile keeps its camera.
    UiManager* manager = UiManager::Instance();
    if (manager && !(manager->mapPanel && manager->mapPanel->ActiveSelf())) manager->HideMapPanelForTravel2();
  });
}

}  // namespace tidewater
