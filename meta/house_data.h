#pragma once
// The saved house: its level (the look shown), the pieces of furniture found, the book button's
// reminder dot and one entry per piece in book order. Saved whole as JSON text under
// Key::houseFurnitureData. Repair() puts any stored or designer record into the shape every
// reader relies on: one entry per piece, the count taken from the entries, the level in range.

#include <vector>

#include "foundation/types/furniture_type.h"
#include "platform/storage/record.h"

namespace tidewater {

/// How many pieces there are, and the counts at which the house goes up a level.
inline constexpr int kFurnitureCount = 15;
inline constexpr int kHouseUpgradeCounts[] = {7, 15};
/// Looks of the house: one per level, the first from the start.
inline constexpr int kHouseLooks = 3;

struct FurnitureData {
  FurnitureType type = FurnitureType::Broom;
  bool isHave = false;  // found
  bool isShow = false;  // placed in the house (its pop-in has played)
  bool isNew = false;   // found and not yet seen in the book
  TW_RECORD_FIELDS(type, isHave, isShow, isNew)
};

struct HouseOS {
  int houseLevel = 0;
  int furnitureNum = 0;
  bool isShowRemind = false;
  std::vector<FurnitureData> furnitureData;
  TW_RECORD_FIELDS(houseLevel, furnitureNum, isShowRemind, furnitureData)

  /// The first entry of `t`, or null when the record has none.
  FurnitureData* GetFurnitureData(FurnitureType t);
  const FurnitureData* GetFurnitureData(FurnitureType t) const;
};

/// The record of a new game: every piece in type order, none found, level 0.
HouseOS NewHouseRecord();
/// The level `pieces` found pieces earn: 0, then 1 from the 7th, 2 from the 15th.
int HouseLevelFor(int pieces);
/// `stored` made whole: entries of unknown types and repeats dropped, missing pieces taken from
/// `defaults` (then from NewHouseRecord()) as not found, in the defaults' order; `furnitureNum`
/// counted from the entries found; `houseLevel` raised to what that count has earned (a save
/// whose upgrade never ran) and kept within the looks. Logs a line for each repair.
HouseOS RepairHouseRecord(HouseOS stored, const HouseOS& defaults);

}  // namespace tidewater
