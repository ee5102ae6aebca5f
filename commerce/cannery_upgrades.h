#pragma once
// The cannery's two upgradable properties as saved records (fish capacity, conveyor rate), the
// designer tables they start from, and the rows of the upgrade dialog worked out from them.
// A stored record keeps its level; everything else (maximum, increment, prices) is the designer's,
// so a table the designers change reaches players who already bought levels.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/record.h"

namespace tidewater {

/// The fish shelf's capacity ("factoryStorage"; designer table "FactoryStorageData").
struct FactoryStorageData {
  int storageLevel = 1;
  int storageMaxLevel = 1;
  int fishUpperLimit = 40;  // fish capacity
  int upgradeAddUpperLimit = 0;
  std::vector<std::string> cost;  // gold for the upgrade from each level, decimal text
  TW_RECORD_FIELDS(storageLevel, storageMaxLevel, fishUpperLimit, upgradeAddUpperLimit, cost)
};

/// The conveyor's rate in fish a second ("factorySpeed"; designer table "FactorySpeedData").
struct FactorySpeedData {
  int speedLevel = 1;
  int speedMaxLevel = 1;
  float fishUpperLimit = 1;  // fish a second
  float upgradeAddUpperLimit = 0;
  std::vector<std::string> cost;
  TW_RECORD_FIELDS(speedLevel, speedMaxLevel, fishUpperLimit, upgradeAddUpperLimit, cost)
};

/// What one row of the upgrade dialog shows.
struct UpgradeRowView {
  std::string level;  // "Lv.3"
  bool open = false;  // below the maximum: "Text" and "Cost" shown, "Max" hidden
  bool buyable = false;
  std::string cost;   // "x120" (open rows only)
  std::string value;  // "120%<color=#0E9001>(+20%)</color>", or the value alone at the maximum
  bool operator==(const UpgradeRowView&) const = default;
};

namespace cannery {

/// The designer tables; a missing or broken table logs one line and reads as the record defaults.
FactoryStorageData DesignerStorage();
FactorySpeedData DesignerSpeed();
/// The stored record over the designer's: the stored level, kept within the table (a level past
/// the last reads as the last, one below the first as the first), with the value the table gives
/// that level; maximum, increment and prices from the table.
FactoryStorageData Merge(const FactoryStorageData& designer, const FactoryStorageData& stored);
FactorySpeedData Merge(const FactorySpeedData& designer, const FactorySpeedData& stored);

/// The gold price of the upgrade from `level`; none when the level is at or past `maxLevel`, the
/// list has no entry for it or the entry is not a whole non-negative decimal number.
std::optional<int> UpgradeCost(const std::vector<std::string>& cost, int level, int maxLevel);
/// A number in the general format with seven significant digits, trailing zeros trimmed
/// (120 for 1.2 × 100 in single precision, not 120.00001).
std::string GeneralNumber(double value);

UpgradeRowView SpeedRow(const FactorySpeedData& speed, int gold);
UpgradeRowView StorageRow(const FactoryStorageData& storage, int gold);

/// Buys the next level when it is below the maximum, priced and affordable with `gold`: raises
/// the level, adds the increment and returns the price. Otherwise changes nothing.
std::optional<int> BuySpeed(FactorySpeedData& speed, int gold);
std::optional<int> BuyStorage(FactoryStorageData& storage, int gold);

}  // namespace cannery
}  // namespace tidewater
