#pragma once
// The one place through which the island's lasting state is read and written: every farm ground
// and every whole pond (in the save file), and the small load/save pairs of the buildings, the
// events and the unlock counter (in the preference store). It owns no game rules; each owner
// decides when to load and save.

#include <map>

#include "economy/resource_type.h"
#include "foundation/singleton.h"
#include "meta/events_type.h"
#include "platform/core/callback_list.h"
#include "platform/core/ordered_map.h"
#include "platform/storage/record.h"
#include "world/ground_type.h"

namespace tidewater {

/// A ground's saved state.
struct GroundData {
  GroundType type = GroundType::NotShow;
  int requiredCost = 0;
  TW_RECORD_FIELDS(type, requiredCost)
};

class DataManager : public Singleton<DataManager> {
 public:
  static constexpr int StartupPriority = -501;
  /// Seconds of real time a ground save request waits for more changes.
  static constexpr float kSaveDelay = 0.2f;

  DataManager() = default;
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  // Scene references, set before the scene starts.
  tw::GameObject* groundContent = nullptr;  // children carry a Ground
  tw::GameObject* poolsContent = nullptr;   // children carry a WholeFishPondController

  /// Applies the saved grounds, then the saved ponds, to the scene's objects (before they start).
  void InitSceneAndPoolData();
  /// Asks for a ground save kSaveDelay from now; a new request starts the wait again.
  void DelaySaveSceneData();
  /// Saves every ground now, under "GroundData"; does nothing outside "Game".
  void SaveSceneData();
  /// Saves every whole pond's open-ground count now, under "PoolsData"; only in "Game".
  void SavePoolData();
  /// Writes a pending ground save now (focus lost, paused, closing).
  void SavePending();

  tw::OrderedMap<ResourceType, int> LoadFactoryData(std::string_view key);
  void SaveFactoryData(std::string_view key, const tw::OrderedMap<ResourceType, int>& data);
  tw::OrderedMap<ResourceType, int> LoadBoothCanData(const tw::OrderedMap<ResourceType, int>& data);
  void SaveBoothCanData(const tw::OrderedMap<ResourceType, int>& data);
  bool LoadIsFirstEnterHouse();
  void SaveIsFirstEnterHouse(bool b);
  void SaveEventTime(EventsType t, long long time);
  long long LoadEventTime(EventsType t);
  void SaveUnlockProgress(int num);
  int LoadUnlockProgress();
  void SaveBoothGoldNum(int num);
  int LoadBoothGoldNum();
  bool LoadFirstUnlockWarehouse();
  void SaveFirstUnlockWarehouse();

 protected:
  void OnAwake() override;
  void Update() override;
  void OnDisable() override { SavePending(); }
  void OnDestroying() override { SavePending(); }

 private:
  tw::OrderedMap<int, GroundData> groundDatas;
  tw::OrderedMap<int, int> poolsData;
  bool isSaveSceneData = false;
  float delaySaveSceneDataTime = 0;
};

}  // namespace tidewater
