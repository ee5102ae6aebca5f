/*
 * Compares the screen size with the last one fitted on every frame and touches the scaler only
 * when it differs.
 */
#include "foundation/adaptive.h"

#include "platform/core/game_object.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/ui/canvas_scaler.h"

namespace tidewater {

// 1080 by 2400 is 0.45 and gives 0; 1080 by 1920 is exactly 0.5625 and gives 1.
float Adaptive::MatchFor(int width, int height) {
  const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
  return aspect < 0.5625f ? 0.0f : 1.0f;
}

void Adaptive::Awake() {
  scaler_ = GetComponent<tw::CanvasScaler>();
  if (!scaler_) tw::Log::Warning("Adaptive on '", GetGameObject().Name(), "' has no canvas scaler to fit");
  Fit();
}

void Adaptive::Update() { Fit(); }

void Adaptive::Fit() {
  // The stored size starts at 0 by 0, so the first real size counts as a change.
  if (!scaler_ || (tw::Screen::Width() == width_ && tw::Screen::Height() == height_)) return;
  width_ = tw::Screen::Width();
  height_ = tw::Screen::Height();
  scaler_->SetMatchWidthOrHeight(MatchFor(width_, height_));
}

}  // namespace tidewater
