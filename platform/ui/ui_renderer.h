#pragma once
// Walks a canvas's tree the way it is drawn and builds the frame's draw list: parents before
// children, siblings in order (later ones on top), skipping inactive elements and subtrees whose
// opacity group alpha is 0, clipping below rect masks. Touch tests walk the same way, so what a
// player sees is what catches touches.

#include <functional>
#include <optional>

#include "platform/render/ui_draw_list.h"
#include "platform/ui/ui_geometry.h"

namespace tw {

class Canvas;
class GameObject;
class RectTransform;

struct UiElementVisit {
  GameObject& object;
  const RectTransform& rect;   // laid out for this frame
  Affine2D toScreen;           // the element's space to screen pixels
  float alpha = 1;             // product of the enclosing opacity groups
  bool blocksRaycasts = true;  // no enclosing group lets touches through
  bool interactable = true;    // every enclosing group lets buttons work
  std::optional<UiRect> clip;  // screen rect the element is cut to, if any
};

class UiRenderer {
 public:
  UiRenderer() = delete;

  /// Lays out and visits every element of `canvas` that can be seen, in drawing order.
  static void ForEachElement(Canvas& canvas, const std::function<void(const UiElementVisit&)>& visit);
  /// Appends the drawing of `canvas` to `list`; each button tints its graphic for the enclosing
  /// groups first.
  static void Draw(Canvas& canvas, UiDrawList& list);
};

}  // namespace tw
