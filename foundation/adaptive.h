#pragma once
// Fits an interface canvas to the screen's shape when it is created and whenever the screen
// changes shape (a window resized at run time): narrow screens (taller than 16:9) follow the
// width, the rest follow the height, so nothing leaves the screen.

#include "platform/core/component.h"

namespace tw {
class CanvasScaler;
}

namespace tidewater {

class Adaptive : public tw::Component {
 public:
  /// The match for a screen of this size: 0 below an aspect of 0.5625, else 1.
  static float MatchFor(int width, int height);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Fit();

  tw::CanvasScaler* scaler_ = nullptr;
  int width_ = 0, height_ = 0;  // the screen size the match was chosen for
};

}  // namespace tidewater
