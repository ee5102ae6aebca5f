/*
 * Turns the current screen size into a canvas scale, computed anew on each call, so a resize needs
 * no notification.
 */
#include "platform/ui/canvas_scaler.h"

#include <cmath>

#include "platform/input/screen.h"
#include "platform/log/log.h"

namespace tw {

float CanvasScaler::ComputeScale(Vector2 screen, Vector2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
  // In log space opposite ratios cancel: a screen twice as wide and half as tall as the reference
  // gives 1 and -1, so a match of 0.5 yields 2^0 = 1, where averaging 2 and 0.5 would give 1.25.
  const float byWidth = std::log2(screen.x / reference.x);
  const float byHeight = std::log2(screen.y / reference.y);
  return std::exp2(Mathf::Lerp(byWidth, byHeight, match));
}

void CanvasScaler::SetReferenceResolution(Vector2 resolution) {
  if (resolution.x <= 0 || resolution.y <= 0) {
    Log::Warning("CanvasScaler: reference resolution ", resolution.x, "x", resolution.y, " refused");
    return;
  }
  referenceResolution_ = resolution;
}

void CanvasScaler::SetMatchWidthOrHeight(float match) { matchWidthOrHeight_ = Mathf::Clamp01(match); }

float CanvasScaler::ScaleFactor() const {
  const Vector2 screen{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  return ComputeScale(screen, referenceResolution_, matchWidthOrHeight_);
}

}  // namespace tw
