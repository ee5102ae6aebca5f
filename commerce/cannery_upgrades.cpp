/*
 * Loads the designer tables for fish capacity and conveyor rate, lays a player's stored level over
 * them, and turns the result into dialog rows and purchases. The usual path is DesignerStorage or
 * DesignerSpeed, then Merge, then the row and buy functions on the merged record. UpgradeCost is
 * the single rule for what counts as a price: the table check, the rows and the purchases all go
 * through it, so a row shown as buyable is one that Buy accepts for the same gold.
 */
#include "commerce/cannery_upgrades.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "foundation/base_utils.h"
#include "foundation/colors.h"
#include "foundation/designer_assets.h"
#include "platform/log/log.h"
#include "platform/storage/json_record.h"

namespace tidewater::cannery {
namespace {

// R must be default constructible, since its defaults serve as the built-in record when the text
// is missing or broken.
template <class R>
R Designer(std::string_view name) {
  R table;
  const std::string& text = DesignerAssets::Text(name);
  if (text.empty()) {
    tw::Log::Warning("The designer table '", name, "' is missing; the cannery uses its built-in record");
  } else if (!tw::FromJson(text, table)) {
    tw::Log::Error("The designer table '", name, "' does not parse; the cannery uses its built-in record");
    // Starts again from the defaults, so nothing a failed parse may have written survives.
    table = R{};
  }
  return table;
}

int KeptLevel(int stored, int first, int last, std::string_view what) {
  // std::clamp needs its lower bound to be no greater than its upper one. A table whose maximum
  // lies below its first level is read as having that one level.
  if (last < first) last = first;
  if (stored > last) {
    tw::Log::Warning("The stored cannery ", what, " level ", stored, " is past the table's last (", last,
                     "); it reads as the last");
  }
  return std::clamp(stored, first, last);
}

void CheckCosts(const std::vector<std::string>& cost, int first, int last, std::string_view what) {
  // Stops before `last`, because the last level has no upgrade to price. Nothing is repaired here;
  // a bad entry is only logged.
  for (int level = first; level < last; ++level) {
    if (!UpgradeCost(cost, level, last)) {
      tw::Log::Warning("The cannery ", what, " table has no usable price for level ", level,
                       "; that upgrade cannot be bought");
    }
  }
}

std::string Gain(std::string_view text) { return BaseUtils::DeviceDescribe(text, ColorsString::Green); }

}  // namespace

FactoryStorageData DesignerStorage() {
  FactoryStorageData table = Designer<FactoryStorageData>("FactoryStorageData");
  CheckCosts(table.cost, table.storageLevel, table.storageMaxLevel, "capacity");
  return table;
}

FactorySpeedData DesignerSpeed() {
  FactorySpeedData table = Designer<FactorySpeedData>("FactorySpeedData");
  CheckCosts(table.cost, table.speedLevel, table.speedMaxLevel, "speed");
  return table;
}

FactoryStorageData Merge(const FactoryStorageData& designer, const FactoryStorageData& stored) {
  FactoryStorageData merged = designer;
  merged.storageLevel = KeptLevel(stored.storageLevel, designer.storageLevel, designer.storageMaxLevel, "capacity");
  // Worked out from the level, never read from the stored record: a base of 40 at level 1 with an
  // increment of 10 gives 40 + 2 * 10 = 60 at stored level 3.
  merged.fishUpperLimit =
      designer.fishUpperLimit + (merged.storageLevel - designer.storageLevel) * designer.upgradeAddUpperLimit;
  return merged;
}

FactorySpeedData Merge(const FactorySpeedData& designer, const FactorySpeedData& stored) {
  FactorySpeedData merged = designer;
  merged.speedLevel = KeptLevel(stored.speedLevel, designer.speedLevel, designer.speedMaxLevel, "speed");
  // Added a level at a time, as the purchases did, so the value matches a rate bought up to here.
  for (int level = designer.speedLevel; level < merged.speedLevel; ++level) {
    merged.fishUpperLimit += designer.upgradeAddUpperLimit;
  }
  return merged;
}

std::optional<int> UpgradeCost(const std::vector<std::string>& cost, int level, int maxLevel) {
  // The list is indexed by the level itself, so the step from level 1 to level 2 costs cost[1].
  if (level >= maxLevel || level < 0 || static_cast<std::size_t>(level) >= cost.size()) return std::nullopt;
  const std::string& text = cost[static_cast<std::size_t>(level)];
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects text such as "12x", where from_chars stops early after a valid number. A
  // number too large for int comes back as an error, and "-5" parses but fails the sign test.
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::string GeneralNumber(double value) {
  // Seven digits, a sign and an exponent fit well within 32 characters. Values from 10,000,000 up
  // switch to exponent form: 12000000 prints as 1.2e+07.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

namespace {

UpgradeRowView Row(int level, int maxLevel, const std::vector<std::string>& cost, int gold, std::string value,
                   std::string gain) {
  UpgradeRowView row;
  row.level = "Lv." + std::to_string(level);
  row.open = level < maxLevel;
  // At the maximum the cost stays empty and `buyable` stays false.
  if (!row.open) {
    row.value = std::move(value);
    return row;
  }
  const std::optional<int> price = UpgradeCost(cost, level, maxLevel);
  row.buyable = price && gold >= *price;
  // Shows the table's raw text, even one that UpgradeCost refuses; such a row is open but not
  // buyable. A list too short for the level shows "x?".
  row.cost = "x" + (static_cast<std::size_t>(level) < cost.size() ? cost[static_cast<std::size_t>(level)] : "?");
  row.value = std::move(value) + Gain(gain);
  return row;
}

}  // namespace

// Rates are shown as percentages of one fish a second, so 1.2 with an increment of 0.2 reads 120%
// and (+20%).
UpgradeRowView SpeedRow(const FactorySpeedData& speed, int gold) {
  return Row(speed.speedLevel, speed.speedMaxLevel, speed.cost, gold,
             GeneralNumber(speed.fishUpperLimit * 100.0f) + "%",
             "(+" + GeneralNumber(speed.upgradeAddUpperLimit * 100.0f) + "%)");
}

UpgradeRowView StorageRow(const FactoryStorageData& storage, int gold) {
  return Row(storage.storageLevel, storage.storageMaxLevel, storage.cost, gold, std::to_string(storage.fishUpperLimit),
             "(+" + std::to_string(storage.upgradeAddUpperLimit) + ")");
}

namespace {

// The next level of a record whose level, maximum, value and increment are `level` ... `add`.
template <class V>
std::optional<int> Buy(int& level, int maxLevel, V& value, V add, const std::vector<std::string>& cost, int gold) {
  const std::optional<int> price = UpgradeCost(cost, level, maxLevel);
  // Leaves before either field changes, so level and value move together. Gold equal to the price
  // is enough. `gold` is only compared; taking the returned price from the player is up to the
  // caller.
  if (!price || gold < *price) return std::nullopt;
  ++level;
  value += add;
  return price;
}

}  // namespace

std::optional<int> BuySpeed(FactorySpeedData& speed, int gold) {
  return Buy(speed.speedLevel, speed.speedMaxLevel, speed.fishUpperLimit, speed.upgradeAddUpperLimit, speed.cost, gold);
}

std::optional<int> BuyStorage(FactoryStorageData& storage, int gold) {
  return Buy(storage.storageLevel, storage.storageMaxLevel, storage.fishUpperLimit, storage.upgradeAddUpperLimit,
             storage.cost, gold);
}

}  // namespace tidewater::cannery
