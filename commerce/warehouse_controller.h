#pragma once
// A warehouse: a fixed list of slots, each pairing one drone with one fish and one pond. Drones
// unload their catch into their slot's stock, up to its capacity. Walking in collects every slot
// into the bag; walking into an empty warehouse opens its upgrade dialog (buy a slot's drone,
// speed it up, raise every slot's capacity) over the warehouse camera. The record is saved whole
// under "Warehouse" + id; the offline production is added by WarehouseManager at load.
//
// Scene layout: "CircleLight" (the unloading point, where collected goods leave from), "Canvas"
// with "Dialog/Content" (one row per slot: "Icon", "ProgressBg/Progress" and "Message"),
// "BoxContent" (crates that show how full it is), and a trigger volume for the player.

#include <cstdint>
#include <vector>

#include "commerce/warehouse_data.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"

namespace tidewater {

class DroneController;

class WarehouseController : public tw::Component {
 public:
  static constexpr int StartupPriority = -99;
  static constexpr const char* kCircleLight = "CircleLight";
  static constexpr const char* kCanvas = "Canvas";
  static constexpr const char* kDialog = "Dialog";    // under kCanvas
  static constexpr const char* kContent = "Content";  // under kDialog: a row per slot
  static constexpr const char* kRowIcon = "Icon";
  static constexpr const char* kRowProgressBg = "ProgressBg";
  static constexpr const char* kRowProgress = "Progress";  // under kRowProgressBg
  static constexpr const char* kRowMessage = "Message";
  static constexpr const char* kBoxContent = "BoxContent";
  /// Seconds from the scene's start to the first drone taking off.
  static constexpr float kDroneStartDelay = 0.5f;

  // Scene settings (the designers' table), set before the scene starts.
  int warehouseId = 0;
  WarehouseData warehouseData;  // the record of a new game
  tw::Vector3 createDronePos;   // where new drones take off, in the warehouse's frame

  /// Reads the record (the scene setting when none is stored), adds `offlineSeconds` of
  /// production to every built slot and makes the shown counts match; returns the units added.
  /// Does not save: WarehouseManager saves every warehouse's grant with the clock in one step.
  int Load(std::int64_t offlineSeconds);
  /// Writes the record now, counting goods of a collection still flying as still stored.
  void SaveRecord() const;
  bool IsLoaded() const { return loaded; }
  const WarehouseData& Data() const { return mData; }
  int SlotCount() const;
  const std::vector<DroneController*>& Drones() const { return workDrones; }

  /// The slot holding `type`; -1 (logged) when none does.
  int GetResourcesForWarehousePosition(ResourceType type) const;
  /// The world position of slot `position`'s row icon (the warehouse's own when it has none).
  tw::Vector3 GetResourcesIconForWarehousePosition(int position) const;
  /// One unit arrives in slot `position`: dropped when the slot is full; saved with `isFinish`.
  /// A slot that fills tells every drone of this warehouse.
  void AddResources(int position, bool isFinish);
  /// The player stands near: the world panel is open, and unloaded fish fly onto its rows.
  bool IsShowDialog() const { return isShowDialog; }
  void SetIsShowCanvas(bool show) { isShowCanvas = show; }
  /// The unloading point (the warehouse itself when it has none).
  tw::GameObject* CircleLight() const;
  /// Pond `id` has opened: every slot working it may get a drone. Saved.
  void PoolUnlockNotify(int id);
  /// The sound setting changed: every drone's hum follows.
  void DroneAudioStateChange();

  /// Empties every slot into flying goods bound for the bag; drones waiting on a full slot go back
  /// to work. Each landing adds to the bag and lowers the stored stock in one storage step.
  void CollectWarehouseResources();
  /// Fills the HUD's warehouse dialog from this warehouse: exactly its slot rows, then the storage
  /// row, with levels, prices and gains; rows it does not use are hidden and do nothing.
  void InitWarehouseDialogData();
  /// Buys slot `position`'s next level (its drone, then speed) if gold covers it; otherwise only
  /// refills the dialog.
  void UpgradeDrone(int position);
  /// Buys the next storage level (+100 in every slot) if gold covers it; otherwise only refills.
  void UpgradeWarehouse();
  /// Fills the dialog, points the warehouse camera here and shows both.
  void ShowWarehouseDialog();

 protected:
  void Start() override;
  void Update() override;
  void OnTriggerEnter(tw::Collider& other) override;
  void OnTriggerExit(tw::Collider& other) override;

 private:
  void CreateDrone(int slot, bool isFull);
  bool HasDrone(int slot) const;
  void RefreshResourceProgress(int slot);
  void RefreshWarehouseGoods();
  void RefreshAll();
  void SyncUnlockedPonds();
  void CollectEveryResources(int slot, ResourceType type, int amount);
  void ItemLanded(int slot, ResourceType type, int value);

  WarehouseData mData;
  bool loaded = false;
  std::vector<int> inFlight;  // per slot: collected goods still flying to the bag
  std::vector<DroneController*> workDrones;
  tw::GameObject* circleLight = nullptr;
  tw::GameObject* canvas = nullptr;
  tw::GameObject* dialog = nullptr;
  tw::GameObject* dialogContent = nullptr;
  tw::GameObject* boxContent = nullptr;
  bool isShowDialog = false;
  bool isShowCanvas = true;
};

}  // namespace tidewater
