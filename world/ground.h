#pragma once
// One tile of the island that the player buys. Hidden until a bought neighbour offers it; it then
// asks for plots (the number of grounds owned) or for gold; the player pays the gold coin by coin
// while standing on it, and when the last coin lands the ground opens with everything on it,
// offers its neighbours, adds a plot and advances the unlock counter.
//
// Scene layout under the ground's object: "Model" (the land), "Resources" (buildings and props),
// "Roads", and "Canvas" with the badges "Plot" and "Gold", each holding a "Text"; coins fly to
// "Canvas/Gold/Icon".

#include <vector>

#include "foundation/observers.h"
#include "platform/core/component.h"
#include "platform/core/routine.h"
#include "world/ground_type.h"

namespace tw {
class Collider;
class UiText;
}  // namespace tw

namespace tidewater {

class Ground : public tw::Component, public PlotObserver {
 public:
  static constexpr int StartupPriority = -101;

  // Scene settings (island data), set before the scene starts.
  GroundType type = GroundType::NotShow;
  int requiredCost = 0;
  int id = 0;
  int travelId = -1;  // the travel point opened with this ground; -1 for none
  int needPlotNum = 0;
  tw::Collider* coll = nullptr;              // blocks walking onto the ground until it is bought
  tw::Collider* trigger = nullptr;           // the payment volume, tagged "Ground"
  tw::GameObject* aPathCollider = nullptr;   // its box collider bounds the path-finding re-scan
  bool isHaveHouseOrFactory = false;
  tw::GameObject* checkMapTrigger = nullptr;  // the map-position volume, on once bought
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

  /// A coin worth `value` has left the player: the remaining cost drops at once.
  void Consumption(int value);
  /// A coin worth `value` has landed on the badge; the one that brings it to 0 opens the ground.
  void ChangeValue(int value);
  /// Offers this ground: NeedPlotOfLand while the player has too few plots, else NeedGold.
  void UnlockGround();
  /// Whether the house, the cannery, a warehouse, a shop or a pool section lies on it.
  bool IsHaveBuild() const;
  void PlatChangeNotify() override;

 protected:
  void Awake() override;
  void Start() override;

 private:
  int flyCoinNum = 0;
  int newNum = 0;
};

}  // namespace tidewater
