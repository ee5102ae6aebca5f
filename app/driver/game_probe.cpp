#include "app/driver/game_probe.h"

#include <cmath>
#include <string>

#include "commerce/drone_controller.h"
#include "commerce/warehouse_controller.h"
#include "commerce/warehouse_manager.h"
#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "platform/data/json.h"
#include "platform/storage/prefs_store.h"
#include "platform/storage/storage_hooks.h"
#include "world/data_manager.h"
#include "world/gesture_controller.h"
#include "world/ground.h"
#include "world/guide_manager.h"
#include "world/player.h"
#include "world/pool_manager.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater::app {

bool HoldJoystick(float x, float y) {
  GestureController* knob = GestureController::Instance();
  if (!knob) return false;
  if (x == 0 && y == 0) {
    knob->downType = DownType::Up;
    knob->GetTransform().SetLocalPosition(tw::Vector3::Zero());
    return true;
  }
  knob->downType = DownType::Move;
  const float length = std::hypot(x, y);
  const float scale = length > 1 ? knob->MaxRadius() / length : knob->MaxRadius();
  knob->GetTransform().SetLocalPosition({x * scale, y * scale, 0});
  return true;
}

void WriteGameState(tw::JsonWriter& out) {
  const BagManager* bag = BagManager::Instance();
  if (!bag) return;
  const GuideManager* guide = GuideManager::Instance();
  out.Member("dialogue", guide && guide->IsShowing());
  if (const Player* player = Player::Instance()) {
    const tw::Vector3 p = player->GetTransform().Position();
    out.BeginArray("player").Element(p.x).Element(p.y).Element(p.z).End();
  }
  out.Member("gold", bag->GoldCoinNum()).Member("plots", bag->PlotNum());
  out.BeginObject("bag");
  for (const ResourcesData& row : bag->GetBagData().resourcesData) {
    if (row.num != 0) out.Member(ResourceTypeName(row.type), row.num);
  }
  out.End();
  // What a kill right now would leave: the stored gold and plots, and whether saving works.
  const tw::PrefsStore& prefs = tw::PrefsStore::Current();
  static constexpr const char* kProblems[] = {"none", "disk full", "read-only", "disk error"};
  out.BeginObject("saved")
      .Member("gold", prefs.GetInt(Key::goldCoinNum, 0))
      .Member("plots", prefs.GetInt(Key::plotNum, 0))
      .Member("problem", kProblems[static_cast<int>(tw::StorageHealth::Problem())])
      .End();
  // Grounds on offer or bought, as [state, gold still needed]; hidden ones are left out.
  if (const DataManager* data = DataManager::Instance(); data && data->groundContent) {
    out.BeginObject("grounds");
    for (int i = 0; i < data->groundContent->ChildCount(); ++i) {
      const auto* ground = data->groundContent->Child(i)->GetComponent<Ground>();
      if (!ground || ground->Type() == GroundType::NotShow) continue;
      out.BeginArray(std::to_string(ground->Id())).Element(ground->Type()).Element(ground->RequiredCost()).End();
    }
    out.End();
  }
  // Ponds as [state, open grounds].
  if (const PoolManager* pools = PoolManager::Instance(); pools && pools->PoolContent()) {
    out.BeginObject("ponds");
    for (int i = 0; i < pools->PoolContent()->ChildCount(); ++i) {
      const auto* pond = pools->PoolContent()->Child(i)->GetComponent<WholeFishPondController>();
      if (!pond) continue;
      out.BeginArray(std::to_string(pond->Id())).Element(pond->States()).Element(pond->PoolGroundNum()).End();
    }
    out.End();
  }
  WriteWarehouseState(out);
}

void WriteWarehouseState(tw::JsonWriter& out) {
  const WarehouseManager* warehouses = WarehouseManager::Instance();
  if (!warehouses) return;
  // Per warehouse, per slot: [fish, stock, capacity, drone level or null for none].
  out.BeginObject("warehouses");
  for (const WarehouseController* wc : warehouses->warehouseList) {
    const WarehouseData& data = wc->Data();
    out.BeginArray(std::to_string(data.warehouseId));
    for (int i = 0; i < wc->SlotCount(); ++i) {
      const auto& drone = data.warehouseDronesData[static_cast<std::size_t>(i)];
      const auto& slot = data.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(i)];
      out.BeginArray().Element(ResourceTypeName(slot.resourceType)).Element(slot.resourceQuantity).Element(slot.totalResource);
      if (drone.level > 0) {
        out.Element(drone.level);
      } else {
        out.Element(nullptr);
      }
      out.End();
    }
    out.End();
  }
  out.End();
  // Per drone ("warehouse/slot"): [state, fish carried].
  out.BeginObject("drones");
  for (const WarehouseController* wc : warehouses->warehouseList) {
    for (const DroneController* d : wc->Drones()) {
      out.BeginArray(std::to_string(wc->Data().warehouseId) + "/" + std::to_string(d->Slot()))
          .Element(DroneStatesName(d->States()))
          .Element(d->NowResourcesNum())
          .End();
    }
  }
  out.End();
}

}  // namespace tidewater::app
