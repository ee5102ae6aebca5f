#pragma once
// The purchase state of a farm ground. Saved as its integer value.

namespace tidewater {

enum class GroundType {
  NotShow = 0,         // not offered yet; its contents are hidden
  NeedPlotOfLand = 1,  // offered; waits until the player owns enough plots
  NeedGold = 2,        // offered; accepts gold
  Show = 3,            // bought; its contents are shown
};

}  // namespace tidewater
