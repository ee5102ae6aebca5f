#pragma once
// One tile of the island that the player buys. Hidden until a bought neighbour offers it; it then
// asks for plots (the number of grounds owned) or for gold; the player pays the gold coin by coin
// while standing on it, and when the last coin lands the ground opens with everything on it,
// offers its neighbours, adds a plot and advances the unlock counter.
//
// Scene layout under the ground's object: "Model" (the land), "Resources" (buildings and props),
// "Roads", "Canvas" with the badges "Plot" and "Gold", each holding a "Text" (coins fly to
// "Canvas/Gold/Icon"), and "Ghost", the outline shown while the ground is on offer, with one rim
// for each offered state. Any of them may be missing; that part is skipped.
//
// The purchase is stored the moment the last coin lands (the ground as bought, its plot, its
// pond's ground count, the neighbours it offers and the unlock counter); the growth of the land
// and the reveal that follow only animate it.

#include <string_view>
#include <vector>

#include "foundation/observers.h"
#include "foundation/types/ground_type.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/math/vector.h"

namespace tw {
class Collider;
class UiText;
}  // namespace tw

namespace tidewater {

class WholeFishPondController;

class Ground : public tw::Component, public PlotObserver {
 public:
  static constexpr int StartupPriority = -101;
  /// How far past its path area a ground's opening re-scans the walkable map.
  static constexpr float kPathMargin = 1.5f;
  // The children the island builder makes and Awake looks up, by name.
  static constexpr const char* kModel = "Model";
  static constexpr const char* kResources = "Resources";
  static constexpr const char* kRoads = "Roads";
  static constexpr const char* kCanvas = "Canvas";
  static constexpr const char* kPlotBadge = "Plot";           // under kCanvas
  static constexpr const char* kGoldBadge = "Gold";           // under kCanvas
  static constexpr const char* kBadgeText = "Text";           // under each badge
  static constexpr const char* kBadgeIcon = "Icon";           // under each badge: where coins fly
  static constexpr const char* kCircleLight = "CircleLight";  // under a warehouse
  static constexpr const char* kGhost = "Ghost";              // the outline of land on offer
  static constexpr const char* kGhostGold = "GoldRim";        // under kGhost: waits for gold
  static constexpr const char* kGhostPlot = "PlotRim";        // under kGhost: waits for plots

  // Scene settings (island data), set before the scene starts.
  GroundType type = GroundType::NotShow;
  int requiredCost = 0;
  int id = 0;
  int travelId = -1;  // the travel point opened with this ground; -1 for none
  int needPlotNum = 0;
  tw::Collider* coll = nullptr;             // blocks walking onto the ground until it is bought
  tw::Collider* trigger = nullptr;          // the payment volume, tagged "Ground"
  tw::GameObject* aPathCollider = nullptr;  // its box collider bounds the path-finding re-scan
  bool isHaveHouseOrFactory = false;
  tw::GameObject* checkMapTrigger = nullptr;      // the map-position volume, on once bought
  std::vector<tw::GameObject*> poolsContent;      // pool sections lying on this ground
  std::vector<tw::GameObject*> shopContent;       // shop counters (ShopController)
  std::vector<tw::GameObject*> warehouseContent;  // warehouses
  std::vector<tw::GameObject*> nextGrounds;       // offered when this one is bought

  GroundType Type() const { return type; }
  int Id() const { return id; }
  int RequiredCost() const { return requiredCost; }
  /// Sets the gold still needed and the badge's shown remainder with it.
  void SetRequiredCost(int cost);
  int FlyCoinNum() const { return flyCoinNum; }
  void SetFlyCoinNum(int num) { flyCoinNum = num; }
  /// Gold still shown on the badge: lowered as each coin lands.
  int NewNum() const { return newNum; }

  /// Holder name of the movement lock a guide-mode purchase takes (the ship's departure follows).
  static constexpr std::string_view kLockHolder = "ground";
  /// Scale the land grows to when it opens.
  static constexpr float kModelScale = 0.35f;
  /// Seconds of each pop, growth and drop of the opening.
  static constexpr float kShowTime = 0.35f;
  /// Seconds between the drops of two pool sections.
  static constexpr float kPoolStep = 0.1f;
  /// Height from which roads and pool sections drop in.
  static constexpr float kDropHeight = 2.0f;
  /// Depth from which the land rises while it grows.
  static constexpr float kRiseDepth = 1.2f;

  /// A coin worth `value` has left the player: the remaining cost drops at once (the data store
  /// saves it with the player's gold).
  void Consumption(int value);
  /// A coin worth `value` has landed on the badge; the one that brings it to 0 buys the ground.
  void ChangeValue(int value);
  /// Offers this ground: NeedPlotOfLand while the player has too few plots, else NeedGold. A
  /// bought ground is never offered again.
  void UnlockGround();
  /// Whether the house, the cannery, a warehouse, a shop or a pool section lies on it.
  bool IsHaveBuild() const;
  /// The plot count changed: a ground waiting for plots refreshes its badge and may ask for gold.
  void PlatChangeNotify() override;
  /// Whether the opening (growth and reveal) is still animating.
  bool IsOpening() const { return isOpening; }

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  GroundType OfferType() const;
  /// Puts volumes, badges and contents in the look of the current state.
  void ApplyState();
  void ShowContents(bool show);
  /// Tells the map this ground's state, its shops' and its travel point's.
  void AnnounceToMap() const;
  void RefreshPlotText();
  void RefreshGoldText(int amount);
  /// The last coin has landed: stores the purchase, then starts the growth.
  void Unlock();
  /// The land has grown: the ground becomes walkable and its contents are revealed.
  void Opened();
  tw::Routine Reveal();
  /// Stores the purchase as decided, in one storage step: bought, its plot (off the prologue
  /// island), its neighbours offered (typed, not yet shown; they are returned), its pond's count
  /// and the unlock counter.
  std::vector<Ground*> StorePurchase();
  void AdvanceUnlockCounter();
  void RescanPaths();
  WholeFishPondController* Pond() const;

  int flyCoinNum = 0;
  int newNum = 0;
  bool isGuide = false;  // the purchase happened on the prologue island
  bool isOpening = false;
  std::vector<tw::Ref<Ground>> offeredGrounds;  // typed at the purchase, shown by the reveal
  tw::GameObject* mode = nullptr;
  tw::Vector3 modeRest;  // where the land stands once grown
  tw::GameObject* ghost = nullptr;
  tw::GameObject* ghostGold = nullptr;
  tw::GameObject* ghostPlot = nullptr;
  tw::GameObject* resources = nullptr;
  tw::GameObject* roadsContent = nullptr;
  tw::GameObject* canvas = nullptr;
  tw::GameObject* plot = nullptr;
  tw::GameObject* gold = nullptr;
  tw::UiText* plotText = nullptr;
  tw::UiText* goldText = nullptr;
};

}  // namespace tidewater
