#pragma once
// A whole fish pond: one kind of fish, a set of pool sections that open as the land under them is
// bought, and a cycle of empty, stocked and ripe with a restock countdown. A panel above the pond
// shows the countdown and a reminder with the pond's fish.
//
// Scene layout: "Content" holds the sections (each tagged "SmallPool", carrying PoolController,
// with a "Mode" child that renders it); "Canvas" holds "Gold" (the reminder) with "Gold/Icon" and
// "Gold/Progress" (a radial fill).

#include <functional>
#include <vector>

#include "economy/resource_type.h"
#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "world/pool_states.h"

namespace tidewater {

class PoolObserver;

class WholeFishPondController : public tw::Component {
 public:
  static constexpr int StartupPriority = -100;

  // Scene settings (island data), set before the scene starts.
  ResourceType type = ResourceType::Clownfish;
  PoolStates states = PoolStates::Null;
  int id = 0;
  /// Grounds over which the pond's edge pieces lie, in unlock order; each has a "Model" holding
  /// "Left", "Right", "Middle" and "Loop".
  std::vector<tw::GameObject*> poolContainGrounds;
  int poolGroundNum = 0;

  PoolStates States() const { return states; }
  /// Changes the pond's state: stops the player's casting, then (from Null) starts the countdown
  /// whose end tells the observers. The same state again does nothing.
  void SetStates(PoolStates s);
  ResourceType Type() const { return type; }
  int Id() const { return id; }
  int PoolGroundNum() const { return poolGroundNum; }
  /// Sets the open-ground count and re-selects the edge pieces.
  void SetPoolGroundNum(int num);
  bool IsHaveDrone() const { return isHaveDrone; }
  void SetIsHaveDrone(bool has) { isHaveDrone = has; }
  bool IsHavePool() const { return isHavePool; }

  /// Starts the restock countdown if the pond is empty; `callback` (may be empty) runs once per
  /// active section when they ripen.
  void ChangeStates(std::function<void()> callback);
  /// Moves the pond's pivot to the centre of its active sections and puts the panel over it.
  void CalculatePromptCenterPoint();
  /// The same centre without moving anything; zero when no section is active.
  tw::Vector3 CalculatePromptCenterPoint2();
  /// A ground holding part of this pond has been bought: one more open ground, saved at once.
  void InitGround();
  /// The video reward: every active section ripens at once.
  void HarvestFishPond();
  void AddPoolObserver(PoolObserver* o);
  void NotifyPoolStatesChangeNotify(PoolStates s);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  std::vector<PoolObserver*> poolObservers;
  bool isShowCanvas = false;
  bool isHavePool = false;
  bool isHaveDrone = false;
};

}  // namespace tidewater
