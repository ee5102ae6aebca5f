#include "foundation/adaptive.h"

#include "platform/core/game_object.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/ui/canvas_scaler.h"

namespace tidewater {

float Adaptive::MatchFor(int width, int height) {
  const float aspect = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
  return aspect < 0.5625f ? 0.0f : 1.0f;
}

void Adaptive::Awake() {
  auto* scaler = GetComponent<tw::CanvasScaler>();
  if (!scaler) {
    tw::Log::Warning("Adaptive on '", GetGameObject().Name(), "' has no canvas scaler to fit");
    return;
  }
  scaler->SetMatchWidthOrHeight(MatchFor(tw::Screen::Width(), tw::Screen::Height()));
}

}  // namespace tidewater
