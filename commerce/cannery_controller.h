#pragma once
// The cannery: fish the player carries in land on the fish shelf, a conveyor takes one at a time
// (at the rate bought in the upgrade dialog) through a miniature canning line, and the matching
// can drops onto the can shelf at the outlet, where the player collects it into the bag.
//
// Where each good is counted: a fish is in the bag until it lands on the shelf, then in the
// shelf's stock ("factoryFish"); the moment the conveyor takes it, it is a can ("factoryCan")
// while it rides the belt, waits on the can shelf and flies to the bag, until it lands in the
// bag. Every such move writes both sides in one storage step, so a kill at any moment keeps
// bag + shelf + cans whole; a restart shows the cans that were on the belt on the can shelf.
//
// Scene layout (made by BuildCannery): fish and can shelves whose children are piles, the
// waypoint paths of the belt and the miniature line, and the templates of the fish and can models.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commerce/cannery_shelf.h"
#include "commerce/cannery_upgrades.h"
#include "foundation/singleton.h"
#include "foundation/types/resource_type.h"
#include "platform/core/ordered_map.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace tw {
class UiImage;
class UiText;
class VirtualCamera;
}  // namespace tw

namespace tidewater {

class CanneryController : public Singleton<CanneryController> {
 public:
  /// Height of one layer of fish and of cans on their shelves.
  static constexpr float kFishLayer = 0.12f;
  static constexpr float kCanLayer = 0.16f;
  /// Pause between the loader's and the collector's steps.
  static constexpr float kStepPause = 0.02f;
  /// Pause between restored items.
  static constexpr float kRestorePause = 0.01f;
  // Travel times and speeds of the belt, the miniature line and the shelves' flights.
  static constexpr float kToBeltTime = 0.6f;
  static constexpr float kBeltSpeed = 2;
  static constexpr float kInsideSpeed = 0.4f;
  static constexpr float kInsideScale = 0.2f;
  static constexpr float kLoadFlightTime = 0.5f;
  static constexpr float kCanFlightTime = 0.4f;
  /// The movement-lock holder while the player stands in the hall.
  static constexpr const char* kHallLock = "Factory";

  // Scene settings (BuildCannery).
  tw::GameObject* fishContent = nullptr;                                      // piles of fish
  tw::GameObject* canContent = nullptr;                                       // piles of cans
  std::vector<tw::Vector3> pathEntrance, pathInside1, pathInside2, pathExit;  // local to the cannery
  tw::GameObject* fishTemplate = nullptr;
  std::array<tw::GameObject*, 5> canTemplates{};  // by can index (ClownfishCab 0 ... RedFishCan 4)
  std::array<tw::Color, 5> fishColors{};          // by fish colour index
  tw::VirtualCamera* hallCamera = nullptr;        // frames the upgrade dialog while in the hall
  tw::GameObject* canvas = nullptr;               // the panel above the building (may be missing)
  tw::UiText* progressText = nullptr;             // "12/40" on it
  tw::UiImage* progressFill = nullptr;

  // What the driver and the dialog read.
  const tw::OrderedMap<ResourceType, int>& FishStock() const { return fishStock; }
  const tw::OrderedMap<ResourceType, int>& CanStock() const { return canStock; }
  /// Cans of each type on the belt or in the miniature line (counted in CanStock).
  const tw::OrderedMap<ResourceType, int>& OnBelt() const { return onBelt; }
  const FactorySpeedData& SpeedData() const { return speedData; }
  const FactoryStorageData& StorageData() const { return storageData; }
  const FishShelf& Fish() const { return fishShelf; }
  const CanShelf& Cans() const { return canShelf; }
  int MaxLayers() const { return fishShelf.MaxLayers(); }
  bool IsRestored() const { return isInitFishFinish && isInitCanFinish; }
  bool FishIsFull() const { return fishShelf.IsFull(); }
  /// Conveyor transfers made since the scene started (the driver measures the rate with it).
  long long Transfers() const { return transfers; }

  /// The player stepped onto the intake pad: fish of every type the bag holds fly onto the
  /// shelf in turn, one of each type a pass, while there is room. Stops when StopLoading is called.
  void StartLoading();
  void StopLoading();
  /// The player stepped onto the outlet pad: the settled cans fly into the bag one by one.
  void StartCollecting();
  void StopCollecting();
  /// The player walked into the hall: the avatar is held, the roof hidden, the hall camera takes
  /// the view and the upgrade dialog opens. LeaveHall undoes all of it.
  void EnterHall();
  void LeaveHall();
  bool InHall() const { return inHall; }

  /// Refills the upgrade dialog's rows from the records and the gold held.
  void InitFactoryDialogData();
  /// The purchase handlers of the two rows: buy only when below the maximum, priced and
  /// affordable now (the dialog may be stale); the gold and the record are saved together.
  void UpgradeSpeed();
  void UpgradeStorage();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroying() override;

 private:
  tw::Routine RestoreFish(std::vector<std::pair<ResourceType, int>> snapshot);
  tw::Routine RestoreCans(std::vector<std::pair<ResourceType, int>> snapshot);
  tw::Routine Load();
  tw::Routine Collect();
  void Transmission();
  void FishInside(ResourceType fish);
  void CanOut(ResourceType can);
  void LandFish(tw::Ref<tw::GameObject> fish, ShelfSlot slot, ResourceType type);
  void CanArrived(ResourceType can);
  void SaveStocks();
  /// Takes `price` and stores the bought record with it in one step, refills the dialog and
  /// sounds the purchase; without a price (not buyable now) only refills. True when paid.
  bool PayForUpgrade(std::optional<int> price, const std::function<void()>& storeRecord);
  void RefreshProgress();
  tw::GameObject* SpawnFish(ResourceType type, tw::GameObject* parent);
  tw::GameObject* SpawnCan(ResourceType can, tw::GameObject* parent);
  void Recycle(tw::GameObject* item);
  tw::Vector3 FishSlotPosition(ShelfSlot slot) const;
  tw::Vector3 CanSlotPosition(ShelfSlot slot) const;
  tw::Vector3 World(tw::Vector3 local) const;
  std::vector<tw::Vector3> WorldPath(const std::vector<tw::Vector3>& local) const;
  int Available(ResourceType fish) const;

  FishShelf fishShelf;
  CanShelf canShelf;
  FactoryStorageData storageData;
  FactorySpeedData speedData;
  tw::OrderedMap<ResourceType, int> fishStock;
  tw::OrderedMap<ResourceType, int> canStock;
  tw::OrderedMap<ResourceType, int> onBelt;
  tw::OrderedMap<ResourceType, int> loading;  // fish flying from the bag, not yet landed
  float timer = 0;
  long long transfers = 0;
  bool isInitFishFinish = false;
  bool isInitCanFinish = false;
  bool inHall = false;
  tw::RoutineHandle loader;
  tw::RoutineHandle collector;
};

}  // namespace tidewater
