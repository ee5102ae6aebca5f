/*
 * Answers each load with a fixed value and leaves each save empty, so nothing a caller saves comes
 * back from a later load. The loads hand back a starting state: empty factory maps, zero for times
 * and gold, and true for the two first-time flags.
 */
#include "foundation/data_manager.h"

namespace tidewater {

void DataManager::OnAwake() {}
void DataManager::Update() {}
void DataManager::InitSceneAndPoolData() {}
void DataManager::DelaySaveSceneData() {}
void DataManager::SaveSceneData() {}
void DataManager::SavePoolData() {}
void DataManager::SavePending() {}
tw::OrderedMap<ResourceType, int> DataManager::LoadFactoryData(std::string_view) { return {}; }
void DataManager::SaveFactoryData(std::string_view, const tw::OrderedMap<ResourceType, int>&) {}
// The caller's own map comes back as a copy, so its defaults are what it gets.
tw::OrderedMap<ResourceType, int> DataManager::LoadBoothCanData(const tw::OrderedMap<ResourceType, int>& data) {
  return data;
}
void DataManager::SaveBoothCanData(const tw::OrderedMap<ResourceType, int>&) {}
bool DataManager::LoadIsFirstEnterHouse() { return true; }
void DataManager::SaveIsFirstEnterHouse(bool) {}
void DataManager::SaveEventTime(EventsType, long long) {}
long long DataManager::LoadEventTime(EventsType) { return 0; }
void DataManager::SaveUnlockProgress(int) {}
// The same number as Config::initUnlockNum, but written out here, so changing one leaves the
// other.
int DataManager::LoadUnlockProgress() { return 3; }
void DataManager::SaveBoothGoldNum(int) {}
int DataManager::LoadBoothGoldNum() { return 0; }
bool DataManager::LoadFirstUnlockWarehouse() { return true; }
void DataManager::SaveFirstUnlockWarehouse() {}

}  // namespace tidewater
