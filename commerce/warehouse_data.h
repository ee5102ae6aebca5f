#pragma once
// The saved record of one warehouse (its slots: a drone, a fish and a pond each, with the slot's
// stock) and the plain arithmetic of warehouses: the offline grant, the split of a collection into
// flying items, the crates shown and the drones' flying speed.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/types/resource_type.h"
#include "platform/storage/record.h"

namespace tidewater {

/// Slot i's drone: bought from `level` 0 to 1, then sped up; `cost[level]` buys the next level.
struct WarehouseDroneData {
  std::string title;  // a text term, shown as its text (as itself when no language has it)
  int level = 0;
  std::vector<int> cost;
  int speed = 100;  // percent of the normal drone speed
  ResourceType resourceType = ResourceType::Clownfish;
  int workPoolId = 0;
  TW_RECORD_FIELDS(title, level, cost, speed, resourceType, workPoolId)
};

/// Slot i's stock.
struct WarehouseResourcesData {
  std::string describe;
  bool unlock = false;  // the slot's pond has opened
  ResourceType resourceType = ResourceType::Clownfish;
  int totalResource = 100;
  int resourceQuantity = 0;
  int resourceTemporaryQuantity = 0;  // what the row shows while a collection is flying
  TW_RECORD_FIELDS(describe, unlock, resourceType, totalResource, resourceQuantity, resourceTemporaryQuantity)
};

struct WarehouseStorageData {
  int level = 0;
  std::vector<int> cost;
  std::vector<WarehouseResourcesData> warehouseResourcesData;
  TW_RECORD_FIELDS(level, cost, warehouseResourcesData)
};

/// Saved whole under Key::Warehouse(warehouseId).
struct WarehouseData {
  int warehouseId = 0;
  std::vector<WarehouseDroneData> warehouseDronesData;
  WarehouseStorageData warehouseStorageData;
  TW_RECORD_FIELDS(warehouseId, warehouseDronesData, warehouseStorageData)
};

/// One warehouse of the designers' table "Warehouses": the ground it stands on and its record as
/// a new game has it.
struct WarehouseTableEntry {
  int ground = 0;
  WarehouseData data;
  TW_RECORD_FIELDS(ground, data)
};

struct WarehouseTable {
  std::vector<WarehouseTableEntry> warehouses;
  TW_RECORD_FIELDS(warehouses)
};

/// The arithmetic of warehouses, kept apart from the scene so it can be checked on its own.
struct WarehouseMath {
  static constexpr int kSecondsPerUnit = 60;  // offline, a built slot gains one unit a minute
  static constexpr int kMaxItemsPerCollect = 15;
  static constexpr int kStorageStep = 100;  // every storage upgrade adds this to every slot

  /// Seconds of absence to pay for: from the later of the last play (`lastGameTime`) and the end
  /// of what was already paid (`paidUntil`) to `now`; 0 on a first start (`lastGameTime` 0) and
  /// whenever the clock stands before either (moved back).
  static std::int64_t OfflineSeconds(std::int64_t lastGameTime, std::int64_t paidUntil, std::int64_t now);
  /// The stock after `seconds` away: one unit a minute more, within [0, capacity]; a negative
  /// span changes nothing. Computed in 64 bits, so no span overflows.
  static int GrantedStock(int quantity, int capacity, std::int64_t seconds);
  /// What each flying item of a collection of `amount` carries: min(amount, 15) items, the first
  /// amount % 15 one more than the rest, adding up to `amount`.
  static std::vector<int> CollectItems(int amount);
  /// Crates shown out of `crates` for `stored` of `capacity`: the fraction rounded up (none when
  /// empty or without capacity, all when full).
  static int CratesShown(long long stored, long long capacity, int crates);
  /// Flying speed in units a second of a slot speed in percent.
  static float FlySpeed(int speedPercent);
  /// Whether a row of `level` with `cost` can still be bought.
  static bool IsOpen(int level, const std::vector<int>& cost) {
    return level >= 0 && level < static_cast<int>(cost.size());
  }
};

}  // namespace tidewater
