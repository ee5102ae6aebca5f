#pragma once
// The booth: the island's can stall. While the islander stands in its trigger every can in the bag
// moves onto the booth, a few at a time; tourists buy random handfuls, and what they pay waits at
// the booth until the islander's next visit, when more than 15 flies to the purse as ten coins.
// Its boards (stock, prices, waiting gold, stock value) float on a world canvas that pops open
// while the islander is near.
//
// Saving: the booth's stock and waiting gold are written in the same storage step as the bag and
// the purse, whichever side asks (the booth's own saves run the bag's, and every bag save writes
// the booth), so a kill at any moment leaves every can and coin on exactly one side.
//
// Scene layout: "Man" (where the keeper stands; tourists queue in front of it, paid gold leaves
// from it), "Target" (where put cans land) and "Canvas" holding "Dialog" with the boards.

#include <array>
#include <vector>

#include "foundation/types/resource_type.h"
#include "platform/core/callback_list.h"
#include "platform/core/component.h"
#include "platform/core/ordered_map.h"
#include "platform/core/routine.h"
#include "platform/tween/tween.h"

namespace tw {
class UiText;
}  // namespace tw

namespace tidewater {

using CanMap = tw::OrderedMap<ResourceType, int>;

class BoothController : public tw::Component {
 public:
  /// The five can types, in the fixed order of the stock map and the stock board.
  static constexpr std::array<ResourceType, 5> kCanOrder = {ResourceType::ClownfishCab, ResourceType::PurpleFishCan,
                                                            ResourceType::PinkFishCan, ResourceType::YellowFishCan,
                                                            ResourceType::RedFishCan};
  /// Seconds of real time a stock save waits for more changes.
  static constexpr float kSaveDelay = 0.2f;
  /// Waiting gold above this is paid out on the islander's entry.
  static constexpr int kPayoutAbove = 15;
  static constexpr int kPayoutCoins = 10;
  static constexpr float kDialogTime = 0.25f;
  static constexpr float kCanFlightTime = 0.5f;
  static constexpr float kCanFlightHeight = 10;
  static constexpr float kBatchPause = 0.05f;
  static constexpr float kSaleMarkerPause = 0.3f;
  /// A tourist buys a whole number of cans drawn from [kLeastBought, kMostBought].
  static constexpr int kLeastBought = 8;
  static constexpr int kMostBought = 19;
  // The children the builder makes and Start looks up, by name.
  static constexpr const char* kMan = "Man";
  static constexpr const char* kTarget = "Target";
  static constexpr const char* kCanvas = "Canvas";
  static constexpr const char* kDialog = "Dialog";  // under kCanvas
  static constexpr const char* kRowIcon = "Icon";   // under each board row
  static constexpr const char* kRowText = "Text";   // under each board row
  /// The routine of the put sequence, stopped by name when the islander leaves.
  static constexpr const char* kPutCan = "PutCan";

  // Scene settings (the builder's).
  tw::GameObject* storageContent = nullptr;  // stock-board rows
  tw::GameObject* priceContent = nullptr;    // price-board rows
  tw::UiText* priceText = nullptr;           // the waiting gold
  tw::UiText* storagePriceText = nullptr;    // the stock's value
  std::vector<ResourceType> sellType{kCanOrder.begin(), kCanOrder.end()};
  tw::GameObject* goldMessage = nullptr;    // badge for waiting gold, hidden while the islander stocks
  tw::GameObject* changeContent = nullptr;  // parent of the change markers
  tw::GameObject* changePrefab = nullptr;   // a marker: "Icon", "Text", an OpacityGroup, a RectTransform

  /// The stored stock merged over the five can types at 0 in fixed order: loaded entries of can
  /// types keep their counts (negative ones read 0), other keys are dropped.
  static CanMap MergeStock(const CanMap& loaded);

  /// A tourist's purchase when its wait ends: min(draw in [8, 19], stock) cans, each of a stocked
  /// type picked with equal chance, in order of first pick. Their price joins the waiting gold,
  /// and stock and gold are saved together at once. Empty, changing nothing, when out of stock.
  CanMap Consume();
  /// Asks for a stock save kSaveDelay of real time from now; a new request starts the wait again.
  void DelaySaveBoothCan();
  /// Writes a pending stock save now (focus lost, closing).
  void SavePending();
  /// The bag's side of a save step is being written: the booth's joins it.
  void WriteState();

  const CanMap& CanStorage() const { return canStorage; }
  int NowStorage() const { return nowStorage; }
  int GoldNum() const { return goldNum; }
  /// Gold of the paid-out coins that have not landed in the purse yet (stored with the booth).
  int PayingGold() const { return payingGold; }
  int StoragePriceNum() const { return storagePriceNum; }
  const std::vector<ResourceType>& CanTypes() const { return canTypes; }
  bool IsShowDialog() const { return isShowDialog; }
  bool IsSavePending() const { return isNeedSaveBoothCan; }
  /// Whether a put sequence runs (the islander stands in the trigger).
  bool IsPutting() const { return putting_ > 0; }

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override { SavePending(); }
  void OnDestroy() override;
  void OnTriggerEnter(tw::Collider& other) override;
  void OnTriggerExit(tw::Collider& other) override;

 private:
  void InitGoldNum();
  void InitStorage();
  void InitPrice();
  void RefreshStorageUi();
  void RefreshGoldMessage();
  void ShowGoldMessage();
  void CollectGold();
  void SaveNow();
  void PutLanded(ResourceType type, int n);
  void CreateBoothItem(ResourceType type, int num, bool add);
  tw::Routine PutCan();
  tw::Routine SaleMarkers(std::vector<std::pair<ResourceType, int>> sold);

  tw::GameObject* canvas = nullptr;
  tw::GameObject* target = nullptr;
  tw::GameObject* dialog = nullptr;
  tw::GameObject* man = nullptr;
  tw::Tween dialogTween;
  CanMap canStorage;
  bool isShowDialog = false;  // the boards start folded (scale 0): the first near frame opens them
  bool isNeedSaveBoothCan = false;
  float saveBoothCanTime = 0;
  int nowStorage = 0;
  int goldNum = 0;
  int payingGold = 0;
  int storagePriceNum = 0;
  std::vector<ResourceType> canTypes;
  int putting_ = 0;
  bool started_ = false;
  tw::ScopedCallback goldSavedListener_;
  tw::ScopedCallback focusListener_;
};

}  // namespace tidewater
