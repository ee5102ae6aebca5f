#pragma once
// The one place through which the island's lasting state is read and written: every farm ground
// and every whole pond (in the save file), and the small load/save pairs of the buildings, the
// events and the unlock counter (in the preference store). It owns no game rules; each owner
// decides when to load and save.

#include <string_view>

#include "foundation/singleton.h"
#include "foundation/types/events_type.h"
#include "foundation/types/ground_type.h"
#include "foundation/types/resource_type.h"
#include "platform/core/callback_list.h"
#include "platform/core/ordered_map.h"
#include "platform/storage/record.h"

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

  /// Applies the saved grounds ("GroundData" in "Game", "GroundDataDemo" elsewhere), then the
  /// saved ponds, to the scene's objects; call before they start. Stored ids the scene lacks are
  /// ignored; damaged stored data leaves the designer values (the save file keeps a backup).
  void InitSceneAndPoolData();
  /// Asks for a ground save kSaveDelay of real time from now; a new request starts the wait again.
  void DelaySaveSceneData();
  /// A payment has lowered a ground's cost: the grounds are saved with the next gold save, so the
  /// gold taken off the player is never stored without the cost it paid.
  void NoteGroundCostLowered();
  /// Saves every ground now, under "GroundData", and settles any pending request; does nothing
  /// outside "Game".
  void SaveSceneData();
  /// Saves every whole pond's open-ground count now, under "PoolsData"; only in "Game".
  void SavePoolData();
  /// Writes a pending ground save now (focus lost, paused, closing).
  void SavePending();
  /// Whether a ground save is waiting (a request, or a lowered cost not yet stored).
  bool IsSavePending() const { return isSaveSceneData || isGroundCostLowered; }
  /// Whether the active scene is the main island, the only one whose grounds and ponds are saved.
  static bool IsMainIsland();

  tw::OrderedMap<ResourceType, int> LoadFactoryData(std::string_view key);
  void SaveFactoryData(std::string_view key, const tw::OrderedMap<ResourceType, int>& data);
  tw::OrderedMap<ResourceType, int> LoadBoothCanData(const tw::OrderedMap<ResourceType, int>& data);
  void SaveBoothCanData(const tw::OrderedMap<ResourceType, int>& data);
  bool LoadIsFirstEnterHouse();
  void SaveIsFirstEnterHouse(bool b);
  void SaveEventTime(EventsType t, long long time);
  long long LoadEventTime(EventsType t);
  void SaveUnlockProgress(int num);
  /// Seconds between attempts to write everything again while the stores cannot write.
  static constexpr float kRetryDelay = 5;

  int LoadUnlockProgress();
  void SaveBoothGoldNum(int num);
  int LoadBoothGoldNum();
  bool LoadFirstUnlockWarehouse();
  void SaveFirstUnlockWarehouse();

 protected:
  void OnAwake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override { SavePending(); }
  void OnDestroying() override { SavePending(); }

 private:
  tw::OrderedMap<int, GroundData> groundDatas;
  tw::OrderedMap<int, int> poolsData;
  bool isSaveSceneData = false;
  float delaySaveSceneDataTime = 0;
  bool isGroundCostLowered = false;
  tw::ScopedCallback focusListener_;
  tw::ScopedCallback goldSavedListener_;
  void RetryFailedSaves();
  float retryTime_ = kRetryDelay;
  int unlockProgress_ = -1;  // the counter as last decided, written again by a retry
};

}  // namespace tidewater
