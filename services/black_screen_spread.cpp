/*
 * Makes sure the object has a camera effect, then copies the circle's public fields into its named
 * parameters each frame.
 */
#include "services/black_screen_spread.h"

#include <string>

#include "platform/camera/camera_effect.h"
#include "platform/core/game_object.h"
#include "platform/render/screen_effect.h"

namespace tidewater {

tw::CameraEffect* BlackScreenSpread::Effect() const { return GetGameObject().GetComponent<tw::CameraEffect>(); }

void BlackScreenSpread::Awake() {
  // An effect already present keeps its own kind; only one added here is set to the darkening
  // circle.
  if (Effect()) return;
  GetGameObject().AddComponent<tw::CameraEffect>()->SetKind(std::string(tw::ScreenEffect::kDarkenOutsideCircle));
  Apply();
}

void BlackScreenSpread::Apply() {
  tw::CameraEffect* effect = Effect();
  if (!effect) return;
  effect->SetFloat("_Center_X", center.x);
  effect->SetFloat("_Center_Y", center.y);
  effect->SetFloat("_Radius", radius);
  // Without edge blur the blur field is ignored and 200 is written instead.
  effect->SetFloat("_Sharp", useEdgeBlur ? blur : kHardEdgeSharpness);
}

// After every Update, so a radius animated this frame is what the frame shows.
void BlackScreenSpread::LateUpdate() { Apply(); }

}  // namespace tidewater
