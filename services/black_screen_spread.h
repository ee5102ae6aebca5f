#pragma once
// Darkens the picture of the rendering camera outside a circle (a tutorial spotlight, a scene
// change): put it on the camera's object and animate `radius`. It feeds the object's
// CameraEffect every frame, adding a darkening-circle one if the object has none.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace tw {
class CameraEffect;
}

namespace tidewater {

class BlackScreenSpread : public tw::Component {
 public:
  /// "_Sharp" without edge blur: a hard edge.
  static constexpr float kHardEdgeSharpness = 200;

  float radius = 0;    // fraction of the screen height
  tw::Vector2 center;  // fractions of the screen width and height from the bottom-left
  bool useEdgeBlur = false;
  float blur = 10;  // "_Sharp" with edge blur: smaller is softer

  /// The effect this component drives (after its creation step), or nullptr.
  tw::CameraEffect* Effect() const;
  /// Writes the parameters into the effect now; LateUpdate does it every frame.
  void Apply();

 protected:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace tidewater
