#pragma once
// Scales a screen-overlay canvas so that a layout made for a reference resolution fits other
// screens: the scale follows the width, the height, or a blend of the two in log space.

#include "platform/core/component.h"
#include "platform/math/vector.h"

namespace tw {

class CanvasScaler final : public Component {
 public:
  /// The scale for `screen`: 2^lerp(log2(screen.x / reference.x), log2(screen.y / reference.y),
  /// match), with match clamped to [0, 1] (0 follows the width, 1 the height).
  static float ComputeScale(Vector2 screen, Vector2 reference, float match);

  /// The resolution the layout was made for, in pixels (1080 x 1920 unless set).
  Vector2 ReferenceResolution() const { return referenceResolution_; }
  /// Non-positive sizes log a line and are refused.
  void SetReferenceResolution(Vector2 resolution);
  float MatchWidthOrHeight() const { return matchWidthOrHeight_; }
  /// Clamped to [0, 1].
  void SetMatchWidthOrHeight(float match);
  /// The scale for the current screen size.
  float ScaleFactor() const;

 private:
  Vector2 referenceResolution_{1080, 1920};
  float matchWidthOrHeight_ = 0;
};

}  // namespace tw
