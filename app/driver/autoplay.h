#pragma once
// A simple bot that plays like a person, for --autoplay, the end-to-end tests and the benchmark:
// it walks to a ripe pond and nets it, walks to a counter and sells, and walks onto the cheapest
// offered ground it can afford and pays; with nothing to do it waits by the quickest pond.
// It only ever holds the joystick, as a finger would.

#include <ostream>
#include <string>

#include "app/driver/avatar_walker.h"
#include "platform/core/object.h"

namespace tidewater {
class Ground;
class ShopController;
class WarehouseController;
class WholeFishPondController;
}  // namespace tidewater

namespace tidewater::app {

/// What the bot has done so far.
struct AutoplayTally {
  int groundsBought = 0;
  int harvests = 0;
  int sales = 0;
  int collections = 0;  // warehouses emptied into the bag
  int upgrades = 0;     // drones, drone speeds and warehouse storage bought
};

class AutoplayBot {
 public:
  /// Decides and steers for the coming frame; call it once before every frame.
  void Step();
  /// "minute 3: gold 120, plots 5, grounds bought 2, open 5, bag 6, doing harvest".
  std::string ProgressLine(int minute) const;
  const AutoplayTally& Tally() const { return tally_; }

 private:
  enum class Task { None, Harvest, Sell, Buy, StepBack, Wait, Collect, Upgrade };

  void Choose();
  /// Picks a warehouse to empty or to buy in; false when none is worth the walk.
  bool ChooseWarehouse();
  bool Continue();
  bool ContinueWarehouse();
  static const char* TaskName(Task task);

  Task task_ = Task::None;
  tw::Ref<WholeFishPondController> pond_;
  tw::Ref<ShopController> shop_;
  tw::Ref<Ground> ground_;
  tw::Ref<WarehouseController> warehouse_;
  tw::Ref<Ground> lastPaid_;            // the ground of the last payment, while it has not opened
  tw::Ref<ShopController> missedSale_;  // the counter of the last sale that did not start
  int missedSales_ = 0;                 // sales in a row that did not start
  int missedUpgrades_ = 0;              // visits in a row to a warehouse dialog that bought nothing
  long long sellValue_ = 0;             // what the counter would pay when the sale was chosen
  tw::Vector3 spot_;
  bool arrived_ = false;
  int framesAtSpot_ = 0;
  int readingFrames_ = 0;
  AvatarWalker walker_;
  AutoplayTally tally_;
};

}  // namespace tidewater::app
