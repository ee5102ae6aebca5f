#pragma once
// Whether the gopher field can be played; the HUD offers its play and video buttons by it.

namespace tidewater {

enum class GopherState {
  Ready = 0,    // cooling down
  CanGame = 1,  // playable
};

}  // namespace tidewater
