#pragma once
// A coloured quad, or a sprite of the interface atlas tinted by the colour; drawn whole,
// 9-sliced (corners keep their size), or filled (a bar or a clock-hand sweep showing part of it).
// Without a sprite (or without an atlas) it is a plain colour quad.

#include <string>
#include <string_view>

#include "platform/tween/tween_targets.h"
#include "platform/ui/graphic.h"

namespace tw {

struct Sprite;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
/// Where a fill starts: Left or Right for horizontal bars, Bottom or Top for vertical ones;
/// radial fills always start at the top.
enum class FillOrigin { Left, Right, Bottom, Top };

class UiImage final : public Graphic, public FillTarget {
 public:
  /// The atlas sprite's name; empty for a plain colour quad. An unknown name draws the atlas's
  /// white stand-in (the atlas logs it once).
  const std::string& SpriteName() const { return spriteName_; }
  void SetSprite(std::string_view name) { spriteName_ = std::string(name); }

  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  FillOrigin GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin origin) { fillOrigin_ = origin; }
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
  /// The shown share, clamped to [0, 1]; ignored while the fill method is None.
  float FillAmount() const override { return fillAmount_; }
  void SetFillAmount(float amount) override;
  /// 9-slice drawing with the sprite's borders (a plain quad when the sprite has none).
  bool Sliced() const { return sliced_; }
  void SetSliced(bool sliced) { sliced_ = sliced; }
  /// Draws a whole (not sliced) sprite at its own aspect ratio, centred in the rect.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool preserve) { preserveAspect_ = preserve; }

  void PopulateMesh(UiMesh& mesh, const UiRect& rect) override;

 private:
  std::string spriteName_;
  FillMethod fillMethod_ = FillMethod::None;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  bool fillClockwise_ = true;
  float fillAmount_ = 1;
  bool sliced_ = false;
  bool preserveAspect_ = false;
};

}  // namespace tw
