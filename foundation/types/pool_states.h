#pragma once
// The state of a fish pond or of one of its sections.

namespace tidewater {

enum class PoolStates {
  Null = 0,     // empty; a pond in this state counts down to restock
  Fry = 1,      // stocked, growing
  Collect = 2,  // ripe, can be harvested
};

}  // namespace tidewater
