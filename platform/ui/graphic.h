#pragma once
// The base of everything an interface element draws (images, texts): a colour, a tint that
// buttons drive, and whether the element catches touches. Derived classes give their mesh in
// the element's own space; the renderer maps it to the screen and applies group alpha.

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_targets.h"
#include "platform/ui/ui_geometry.h"

namespace tw {

class RectTransform;

class Graphic : public Component, public AlphaTarget {
 public:
  Color GetColor() const { return color_; }
  virtual void SetColor(Color color) { color_ = color; }
  /// The colour's alpha (what fades tween).
  float Alpha() const override { return color_.a; }
  void SetAlpha(float alpha) override;
  /// A multiplier on the colour, owned by an interactive widget (a pressed button darkens).
  Color Tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  /// Whether this element catches touches (and so blocks what lies below it). An invisible
  /// element still catches; switch this off (or use an opacity group) to let touches through.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool catches) { raycastTarget_ = catches; }
  /// Whether the element draws. One that does not still catches touches and keeps its colour for
  /// others to read: a touch blocker whose look something else draws.
  bool Drawn() const { return drawn_; }
  void SetDrawn(bool drawn) { drawn_ = drawn; }

  /// The element's rect transform (added at the creation step if missing; objects built into a
  /// scene that is not running yet should add theirs first).
  RectTransform* Rect() const;
  /// Fills `mesh` (cleared by the caller) with this frame's geometry inside `rect`, the element's
  /// rect in its own space. Vertex colours include colour and tint, not group alpha.
  virtual void PopulateMesh(UiMesh& mesh, const UiRect& rect) = 0;

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
  void Awake() override;
  Color DrawColor() const;

 private:
  Color color_ = Color::White();
  Color tint_ = Color::White();
  bool raycastTarget_ = true;
  bool drawn_ = true;
};

}  // namespace tw
