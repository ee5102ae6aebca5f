/*
 * Combines colour and tint for drawing and makes sure the object has a rect transform.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace tw {

void Graphic::SetAlpha(float alpha) {
  // Goes through the virtual SetColor, so overrides see alpha changes too.
  Color c = GetColor();
  c.a = alpha;
  SetColor(c);
}

RectTransform* Graphic::Rect() const { return GetComponent<RectTransform>(); }

void Graphic::Awake() {
  if (!GetComponent<RectTransform>()) GetGameObject().AddComponent<RectTransform>();
}

Color Graphic::DrawColor() const { return Multiply(color_, tint_); }

}  // namespace tw
