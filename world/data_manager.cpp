#include "world/data_manager.h"

#include "economy/bag_manager.h"
#include "foundation/config.h"
#include "foundation/key.h"
#include "foundation/player_prefs_utils.h"
#include "meta/ui_manager.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/storage/save_file.h"
#include "platform/storage/storage_hooks.h"
#include "platform/storage/storage_transaction.h"
#include "platform/time/frame_clock.h"
#include "world/ground.h"
#include "world/whole_fish_pond_controller.h"

namespace tidewater {
namespace {

constexpr std::string_view kMainIsland = "Game";

// Looks past the teardown flag on purpose: the closing save runs while the scene is being torn
// down, and a ground already torn down still holds the state that must be written.
template <class T>
T* FindOn(const tw::GameObject& object) {
  for (const auto& component : object.Components()) {
    if (auto* found = dynamic_cast<T*>(component.get())) return found;
  }
  return nullptr;
}

bool IsKnownGroundType(GroundType type) {
  const int value = static_cast<int>(type);
  return value >= static_cast<int>(GroundType::NotShow) && value <= static_cast<int>(GroundType::Show);
}

}  // namespace

bool DataManager::IsMainIsland() {
  const tw::Engine* engine = tw::Engine::TryCurrent();
  const tw::Scene* scene = engine ? engine->ActiveScene() : nullptr;
  return scene && scene->Name() == kMainIsland;
}

void DataManager::OnAwake() {
  // Until the house applies the data itself, the store does it here, before grounds and ponds wake.
  InitSceneAndPoolData();
  focusListener_ = tw::Engine::Current().FocusChanged().AddScoped([this](bool focused) {
    if (focused) return;
    // The bag's pending save goes with the grounds' (SaveSceneData flushes it first); then the
    // main file takes the log, so the progress is in it whatever happens to the process next.
    if (BagManager* bag = BagManager::Instance()) bag->SavePending();
    SavePending();
    if (const tw::StorageResult moved = tw::CheckpointStores(); !moved) tw::Log::Warning(moved.Error());
  });
}

void DataManager::Start() {
  // The bag wakes after this store, so its gold saves are heard from the start step on.
  if (BagManager* bag = BagManager::Instance()) {
    goldSavedListener_ = bag->GoldSaved().AddScoped([this] {
      if (IsSavePending()) SaveSceneData();
    });
  }
  // The land bar shows the main island's progress from the first frame.
  if (UiManager* ui = UiManager::Instance(); ui && IsMainIsland() && groundContent) {
    ui->RefreshUnlockProgress(LoadUnlockProgress(), groundContent->ChildCount());
  }
}

void DataManager::Update() {
  // Real time, so a save still lands while the game is paused at time scale 0.
  if (isSaveSceneData && (delaySaveSceneDataTime -= tw::Time::UnscaledDeltaTime()) <= 0) SaveSceneData();
  if (tw::StorageHealth::Problem() == tw::WriteProblem::None) {
    retryTime_ = kRetryDelay;
  } else if ((retryTime_ -= tw::Time::UnscaledDeltaTime()) <= 0) {
    retryTime_ = kRetryDelay;
    RetryFailedSaves();
  }
}

// A step that could not be written was rolled back while the game went on from memory: the
// whole state is written again, as one step, until the disk takes it.
void DataManager::RetryFailedSaves() {
  tw::StorageTransaction step;
  if (BagManager* bag = BagManager::Instance()) bag->SaveAll();
  if (unlockProgress_ >= 0) PlayerPrefsUtils::SetInt(Key::unlockProgress, unlockProgress_);
  SaveSceneData();
}

void DataManager::InitSceneAndPoolData() {
  tw::SaveFile& save = tw::SaveFile::Current();
  const std::string_view groundKey = IsMainIsland() ? Key::groundData : Key::groundDataDemo;
  groundDatas = save.Load(groundKey, tw::OrderedMap<int, GroundData>{});
  if (!groundDatas.Empty() && groundContent) {
    for (int i = 0; i < groundContent->ChildCount(); ++i) {
      Ground* ground = FindOn<Ground>(*groundContent->Child(i));
      if (!ground) continue;
      const GroundData* data = groundDatas.Find(ground->Id());
      if (!data) continue;
      if (!IsKnownGroundType(data->type)) {
        tw::Log::Warning("Saved ground ", ground->Id(), " has the unknown state ", static_cast<int>(data->type),
                         "; it keeps its designer values");
        continue;
      }
      ground->type = data->type;
      ground->SetRequiredCost(data->requiredCost);
    }
  }

  poolsData = save.Load(Key::poolsData, tw::OrderedMap<int, int>{});
  if (poolsContent) {
    for (int i = 0; i < poolsContent->ChildCount(); ++i) {
      WholeFishPondController* pond = FindOn<WholeFishPondController>(*poolsContent->Child(i));
      if (!pond) continue;
      // A pond's open grounds are its bought grounds: the stored count only confirms it.
      const int* stored = poolsData.Find(pond->Id());
      const std::optional<int> bought = pond->BoughtGroundCount();
      if (!bought) {
        if (stored) pond->SetPoolGroundNum(*stored);
        continue;
      }
      if (stored && *stored != *bought) {
        tw::Log::Warning("Pond ", pond->Id(), " was saved with ", *stored, " open grounds but ", *bought,
                         " of its grounds are bought; it has ", *bought);
      }
      pond->SetPoolGroundNum(*bought);
    }
  }
}

void DataManager::DelaySaveSceneData() {
  isSaveSceneData = true;
  delaySaveSceneDataTime = kSaveDelay;
}

void DataManager::NoteGroundCostLowered() { isGroundCostLowered = true; }

void DataManager::SaveSceneData() {
  // Every ground is written whole, so this save settles whatever was waiting.
  isSaveSceneData = false;
  isGroundCostLowered = false;
  if (!IsMainIsland() || !groundContent) return;
  // A payment's two sides go together: the gold that left the bag and the cost it lowered.
  tw::StorageTransaction step;
  if (BagManager* bag = BagManager::Instance()) bag->SavePending();
  groundDatas.Clear();
  for (int i = 0; i < groundContent->ChildCount(); ++i) {
    const Ground* ground = FindOn<Ground>(*groundContent->Child(i));
    if (!ground) continue;
    if (groundDatas.Contains(ground->Id())) {
      tw::Log::Error("Two grounds share the id ", ground->Id(), "; only the later one is saved");
    }
    groundDatas.Set(ground->Id(), GroundData{ground->Type(), ground->RequiredCost()});
  }
  if (const tw::StorageResult result = tw::SaveFile::Current().Save(Key::groundData, groundDatas); !result.Ok()) {
    tw::Log::Error("The grounds could not be saved: ", result.Error());
  }
  SavePoolData();
}

void DataManager::SavePoolData() {
  if (!IsMainIsland() || !poolsContent) return;
  poolsData.Clear();
  for (int i = 0; i < poolsContent->ChildCount(); ++i) {
    const WholeFishPondController* pond = FindOn<WholeFishPondController>(*poolsContent->Child(i));
    if (pond) poolsData.Set(pond->Id(), pond->PoolGroundNum());
  }
  if (const tw::StorageResult result = tw::SaveFile::Current().Save(Key::poolsData, poolsData); !result.Ok()) {
    tw::Log::Error("The ponds could not be saved: ", result.Error());
  }
}

void DataManager::SavePending() {
  if (IsSavePending()) SaveSceneData();
}

tw::OrderedMap<ResourceType, int> DataManager::LoadFactoryData(std::string_view key) {
  return PlayerPrefsUtils::GetDictionary(key, tw::OrderedMap<ResourceType, int>{});
}

void DataManager::SaveFactoryData(std::string_view key, const tw::OrderedMap<ResourceType, int>& data) {
  PlayerPrefsUtils::SetDictionary(key, data);
}

tw::OrderedMap<ResourceType, int> DataManager::LoadBoothCanData(const tw::OrderedMap<ResourceType, int>& data) {
  return PlayerPrefsUtils::GetDictionary(Key::boothCan, data);
}

void DataManager::SaveBoothCanData(const tw::OrderedMap<ResourceType, int>& data) {
  PlayerPrefsUtils::SetDictionary(Key::boothCan, data);
}

bool DataManager::LoadIsFirstEnterHouse() { return PlayerPrefsUtils::GetBool(Key::isFirstEnterHouse, true); }
void DataManager::SaveIsFirstEnterHouse(bool b) { PlayerPrefsUtils::SetBool(Key::isFirstEnterHouse, b); }

void DataManager::SaveEventTime(EventsType t, long long time) { PlayerPrefsUtils::SetLong(Key::Event(t), time); }
long long DataManager::LoadEventTime(EventsType t) { return PlayerPrefsUtils::GetLong(Key::Event(t), 0); }

void DataManager::SaveUnlockProgress(int num) {
  unlockProgress_ = num;
  PlayerPrefsUtils::SetInt(Key::unlockProgress, num);
}
int DataManager::LoadUnlockProgress() {
  // What was decided wins over what a failed write left on disk.
  return unlockProgress_ >= 0 ? unlockProgress_ : PlayerPrefsUtils::GetInt(Key::unlockProgress, Config::initUnlockNum);
}

void DataManager::SaveBoothGoldNum(int num) { PlayerPrefsUtils::SetInt(Key::boothGoldNum, num); }
int DataManager::LoadBoothGoldNum() { return PlayerPrefsUtils::GetInt(Key::boothGoldNum, 0); }

bool DataManager::LoadFirstUnlockWarehouse() { return PlayerPrefsUtils::GetBool(Key::firstUnlockWarehouse, true); }
void DataManager::SaveFirstUnlockWarehouse() { PlayerPrefsUtils::SetBool(Key::firstUnlockWarehouse, false); }

}  // namespace tidewater
