#pragma once
// How ripe a fruit tree is; the HUD offers its play and video buttons by it.

namespace tidewater {

enum class FruitTreeState {
  Immature = 0,    // regrowing: only a video can bring the fruit back
  HalfMature = 1,  // some fruit: shake it, or watch a video for the rest
  Mature = 2,      // full: shake it
};

}  // namespace tidewater
