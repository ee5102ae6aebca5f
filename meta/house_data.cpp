/*
 * Creates, searches and repairs the saved house record. RepairHouseRecord rebuilds the entry list
 * instead of patching it, then derives the count from the entries and the level from the count, in
 * that order.
 */
#include "meta/house_data.h"

#include <algorithm>

#include "platform/log/log.h"

namespace tidewater {

// Returns the first match, so of repeated entries the repair keeps the earliest. The pointer goes
// into the vector and does not survive adding entries.
FurnitureData* HouseOS::GetFurnitureData(FurnitureType t) {
  for (FurnitureData& data : furnitureData) {
    if (data.type == t) return &data;
  }
  return nullptr;
}

const FurnitureData* HouseOS::GetFurnitureData(FurnitureType t) const {
  return const_cast<HouseOS*>(this)->GetFurnitureData(t);
}

HouseOS NewHouseRecord() {
  HouseOS record;
  // Only the type is given; the three flags keep their default of false.
  for (int i = 0; i < kFurnitureCount; ++i) record.furnitureData.push_back({static_cast<FurnitureType>(i)});
  return record;
}

int HouseLevelFor(int pieces) {
  int level = 0;
  // Each count reached adds a level: 6 pieces give 0, 7 and 14 give 1, 15 gives 2. A new count
  // also needs one more in kHouseLooks.
  for (const int count : kHouseUpgradeCounts) {
    if (pieces >= count) ++level;
  }
  return level;
}

HouseOS RepairHouseRecord(HouseOS stored, const HouseOS& defaults) {
  const auto known = [](FurnitureType t) {
    const int v = static_cast<int>(t);
    return v >= 0 && v < kFurnitureCount;
  };
  // The book's order: the designer's, then any piece it forgot, in type order.
  std::vector<FurnitureType> order;
  for (const HouseOS* source : {&defaults}) {
    for (const FurnitureData& d : source->furnitureData) {
      if (known(d.type) && std::find(order.begin(), order.end(), d.type) == order.end()) order.push_back(d.type);
    }
  }
  for (int i = 0; i < kFurnitureCount; ++i) {
    const auto t = static_cast<FurnitureType>(i);
    if (std::find(order.begin(), order.end(), t) == order.end()) order.push_back(t);
  }
  HouseOS result;
  result.houseLevel = stored.houseLevel;
  result.isShowRemind = stored.isShowRemind;
  int found = 0;
  for (const FurnitureType t : order) {
    // Walking `order` instead of the stored list is what drops unknown types and repeats.
    if (const FurnitureData* kept = stored.GetFurnitureData(t)) {
      result.furnitureData.push_back(*kept);
    } else {
      tw::Log::Warning("House record: piece ", static_cast<int>(t), " was missing; added as not found");
      result.furnitureData.push_back({t});
    }
    FurnitureData& entry = result.furnitureData.back();
    // A piece not found can be neither placed nor new, so stray flags are cleared.
    if (!entry.isHave) entry.isShow = entry.isNew = false;
    if (entry.isHave) ++found;
  }
  if (stored.furnitureNum != found) {
    tw::Log::Warning("House record: ", stored.furnitureNum, " pieces counted but ", found, " found; using ", found);
  }
  result.furnitureNum = found;
  const int earned = HouseLevelFor(found);
  // The stored level is raised but not lowered to fit the count: level 0 with 8 pieces becomes 1,
  // while level 2 with 3 pieces stays 2. The clamp only brings it into range, so 5 becomes 2.
  const int level = std::clamp(std::max(stored.houseLevel, earned), 0, kHouseLooks - 1);
  if (level != stored.houseLevel) {
    tw::Log::Warning("House record: level ", stored.houseLevel, " with ", found, " pieces; using ", level);
  }
  result.houseLevel = level;
  return result;
}

}  // namespace tidewater
