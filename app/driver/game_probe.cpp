/*
 * Turns live game objects and stored preferences into the JSON members a script reads, and moves
 * the joystick knob on the script's behalf. WriteGameState is the entry point: it visits one
 * subsystem after another, leaves out the section of a manager that does not exist, and passes the
 * same writer on to the narrower Write functions. Since that writer is shared, each object or
 * array opened here has to be ended before the next section starts, or later members would land
 * inside it. Members called "saved" come from the preferences, their neighbours from the running
 * game.
 */
#include "app/driver/game_probe.h"

#include <cmath>
#include <string>

#include "app/driver/avatar_walker.h"
#include "app/driver/probe_daily.h"
#include "app/driver/probe_events.h"
#include "app/driver/probe_guide.h"
#include "app/driver/probe_house.h"
#include "commerce/booth_controller.h"
#include "commerce/cannery_controller.h"
#include "commerce/drone_controller.h"
#include "commerce/tourist.h"
#include "commerce/tourist_boat.h"
#include "commerce/tourist_wharf_controller.h"
#include "commerce/warehouse_controller.h"
#include "commerce/warehouse_manager.h"
#include "economy/bag_manager.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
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
  // Only an exact (0, 0) lets go. The slightest tilt still sets Move, with the knob a hair away
  // from its centre.
  if (x == 0 && y == 0) {
    knob->downType = DownType::Up;
    knob->GetTransform().SetLocalPosition(tw::Vector3::Zero());
    return true;
  }
  knob->downType = DownType::Move;
  const float length = std::hypot(x, y);
  // Input inside the unit circle scales with the radius, and longer input is pulled back to the
  // rim with its direction kept: (0.3, 0.4) puts the knob at half of MaxRadius, while (3, 4), of
  // length 5, ends at (0.6, 0.8) times MaxRadius.
  const float scale = length > 1 ? knob->MaxRadius() / length : knob->MaxRadius();
  knob->GetTransform().SetLocalPosition({x * scale, y * scale, 0});
  return true;
}

// Searches the active scene on each call and keeps no pointer, so a scene change cannot leave a
// stale one here. An object of that name without the controller also gives null.
BoothController* FindBooth() {
  tw::GameObject* booth = AvatarWalker::FindNamed("Booth");
  return booth ? booth->GetComponent<BoothController>() : nullptr;
}

TouristWharfController* FindWharf() {
  tw::GameObject* wharf = AvatarWalker::FindNamed("Wharf");
  return wharf ? wharf->GetComponent<TouristWharfController>() : nullptr;
}

namespace {

// Booth and wharf are independent: without a booth only "booth" is missing, while without a wharf
// the function ends early and both "tourists" and "boats" are missing.
void WriteTourism(tw::JsonWriter& out) {
  const tw::PrefsStore& prefs = tw::PrefsStore::Current();
  if (const BoothController* booth = FindBooth()) {
    out.BeginObject("booth");
    out.Member("open", booth->GetGameObject().ActiveInHierarchy());
    out.BeginObject("stock");
    for (const auto& [type, count] : booth->CanStorage()) out.Member(ResourceTypeName(type), count);
    out.End();
    out.Member("gold", booth->GoldNum()).Member("paying", booth->PayingGold());
    // What a kill right now would leave at the booth.
    int storedCans = 0;
    // The stored stock goes through the booth's own MergeStock before it is counted. Only the
    // total over the can types is reported, unlike the per-type "stock" above.
    const CanMap stored = BoothController::MergeStock(PlayerPrefsUtils::GetDictionary(Key::boothCan, CanMap{}));
    for (const auto& entry : stored) storedCans += entry.second;
    out.BeginObject("saved").Member("cans", storedCans).Member("gold", prefs.GetInt(Key::boothGoldNum, 0)).End();
    out.End();
  }
  const TouristWharfController* wharf = FindWharf();
  if (!wharf) return;
  int ashore = 0;
  int queued = 0;
  const std::vector<TouristBoat*> boats = wharf->Boats();
  for (const TouristBoat* boat : boats) {
    for (const Tourist* t : boat->TouristOnAshore()) {
      ++ashore;
      // Queued tourists are also in the ashore count, so the two numbers must not be added up.
      if (t->States() == TouristStates::Shop) ++queued;
    }
  }
  out.BeginObject("tourists").Member("ashore", ashore).Member("queued", queued).End();
  // Per berth, each boat out on it as [phase, tourists aboard], in launch order.
  out.BeginObject("boats");
  // The range includes kBigBerth, and a berth without boats still gets an empty array, so a script
  // can look up any berth by its number.
  for (int berth = 0; berth <= TouristWharfController::kBigBerth; ++berth) {
    out.BeginArray(std::to_string(berth));
    for (const TouristBoat* boat : boats) {
      if (boat->Position() != berth) continue;
      out.BeginArray()
          .Element(BoatPhaseName(boat->Phase()))
          .Element(static_cast<int>(boat->TouristOnBoat().size()))
          .End();
    }
    out.End();
  }
  out.End();
}

}  // namespace

void WriteGameState(tw::JsonWriter& out) {
  const BagManager* bag = BagManager::Instance();
  // Without a bag not even "dialogue" is written, so a script can tell from the missing members
  // that the island is not running.
  if (!bag) return;
  const GuideManager* guide = GuideManager::Instance();
  out.Member("dialogue", guide && guide->IsShowing());
  WriteGuideState(out);
  if (const Player* player = Player::Instance()) {
    const tw::Vector3 p = player->GetTransform().Position();
    out.BeginArray("player").Element(p.x).Element(p.y).Element(p.z).End();
  }
  out.Member("gold", bag->GoldCoinNum()).Member("plots", bag->PlotNum());
  out.BeginObject("bag");
  for (const ResourcesData& row : bag->GetBagData().resourcesData) {
    // A resource missing from "bag" therefore means zero, not unknown.
    if (row.num != 0) out.Member(ResourceTypeName(row.type), row.num);
  }
  out.End();
  // What a kill right now would leave: the stored gold and plots, and whether saving works.
  const tw::PrefsStore& prefs = tw::PrefsStore::Current();
  // Indexed by the numeric value of the storage problem, so the order must match that enum, and a
  // value added there needs a text here or the lookup runs past the array.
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
      // Children need not carry a Ground. The key is the ground's own id, not its place among the
      // children, so skipped ones do not shift the others.
      if (!ground || ground->Type() == GroundType::NotShow) continue;
      out.BeginArray(std::to_string(ground->Id())).Element(ground->Type()).Element(ground->RequiredCost()).End();
    }
    out.End();
  }
  // The cannery once its ground is open: fish on the shelf and cans waiting (on the can shelf or
  // flying to the bag) per type, cans still on the belt, the two levels and what they give.
  if (const CanneryController* cannery = CanneryController::Instance()) {
    out.BeginObject("cannery");
    out.BeginObject("shelf");
    for (const auto& [type, count] : cannery->FishStock()) {
      if (count != 0) out.Member(ResourceTypeName(type), count);
    }
    out.End();
    int belt = 0;
    for (const auto& [type, count] : cannery->OnBelt()) belt += count;
    out.Member("belt", belt);
    out.BeginObject("cans");
    for (const auto& [type, count] : cannery->CanStock()) {
      // CanStock includes the cans still riding the belt, so these are taken off: 12 in stock with
      // 5 riding gives 7 waiting. A type with no belt entry has nothing subtracted.
      const int* riding = cannery->OnBelt().Find(type);
      const int waiting = count - (riding ? *riding : 0);
      if (waiting != 0) out.Member(ResourceTypeName(type), waiting);
    }
    out.End();
    // Both records call their limit fishUpperLimit: the one in the speed data is written as
    // "rate", the one in the storage data as "capacity".
    out.Member("speedLevel", cannery->SpeedData().speedLevel)
        .Member("storageLevel", cannery->StorageData().storageLevel)
        .Member("rate", cannery->SpeedData().fishUpperLimit)
        .Member("capacity", cannery->StorageData().fishUpperLimit)
        .Member("transfers", cannery->Transfers())
        .Member("restored", cannery->IsRestored());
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
  WriteTourism(out);
  WriteWarehouseState(out);
  WriteEventsState(out);
  WriteDailyState(out);
  WriteHouseState(out);
  WriteMapState(out);
  WriteAnimalState(out);
}

void WriteWarehouseState(tw::JsonWriter& out) {
  const WarehouseManager* warehouses = WarehouseManager::Instance();
  if (!warehouses) return;
  // Per warehouse, per slot: [fish, stock, capacity, drone level or null for none].
  out.BeginObject("warehouses");
  for (const WarehouseController* wc : warehouses->warehouseList) {
    const WarehouseData& data = wc->Data();
    out.BeginArray(std::to_string(data.warehouseId));
    // Entry i of the drone list and entry i of the storage list describe the same slot, so both
    // must hold at least SlotCount() entries.
    for (int i = 0; i < wc->SlotCount(); ++i) {
      const auto& drone = data.warehouseDronesData[static_cast<std::size_t>(i)];
      const auto& slot = data.warehouseStorageData.warehouseResourcesData[static_cast<std::size_t>(i)];
      out.BeginArray()
          .Element(ResourceTypeName(slot.resourceType))
          .Element(slot.resourceQuantity)
          .Element(slot.totalResource);
      // The null keeps each slot's array at four elements, so a script can read by position.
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
  // A second pass, because "drones" is a sibling of "warehouses" and can only be opened once that
  // object has ended. Slot 1 of warehouse 3 gets the key "3/1", which keeps equal slot numbers of
  // different warehouses apart.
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
