#pragma once
// A viewport onto a larger content rect that the player drags. The content (a child of the
// viewport) moves along the enabled axes and is held inside the viewport: it cannot be dragged
// past its edges. Drawing and touches of the content are clipped to the viewport.
// Normalised position: x 0 shows the content's left edge and 1 its right edge; y 0 shows the
// bottom and 1 the top. An axis whose content fits inside the viewport rests at the left / top.

#include <optional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/math/vector.h"
#include "platform/ui/pointer_handlers.h"

namespace tw {

class RectTransform;

class ScrollView final : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
 public:
  ScrollView() = default;
  ScrollView(const ScrollView& other);
  ScrollView& operator=(const ScrollView&) = delete;

  /// The viewport must be a descendant of this object (copies find theirs by the same path); it
  /// gets a RectMask. Without one set, the child "Viewport" is used.
  RectTransform* Viewport() const;
  void SetViewport(RectTransform* viewport);
  /// The content must be a child of the viewport. Without one set, "Viewport/Content" is used.
  RectTransform* Content() const;
  void SetContent(RectTransform* content);

  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool enabled) { horizontal_ = enabled; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool enabled) { vertical_ = enabled; }

  /// Where the viewport shows the content (see above); (0, 0) without viewport or content.
  Vector2 NormalizedPosition() const;
  /// Moves the content so the viewport shows `position` (each axis clamped to [0, 1]). Axes
  /// that are disabled or whose content fits are left at their rest position.
  void SetNormalizedPosition(Vector2 position);
  float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
  float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
  void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
  bool IsDragging() const { return dragging_; }

  void OnBeginDrag(const PointerEventData& event) override;
  void OnDrag(const PointerEventData& event) override;
  void OnEndDrag(const PointerEventData& event) override;

 protected:
  void Awake() override;
  /// Trees are often built after the scroll view is added: the viewport is found again here.
  void Start() override;

 private:
  void EnsureMask() const;
  struct Bounds {
    Vector2 viewMin, viewMax;        // the viewport's rect in its own space
    Vector2 contentMin, contentMax;  // the content's rect in the viewport's space
  };
  std::optional<Bounds> Measure() const;
  /// Moves the content by `delta` in the viewport's space.
  void MoveContent(Vector2 delta);
  /// Moves the content back inside the viewport.
  void Clamp();
  std::optional<Vector2> PointerInViewport(Vector2 screen) const;

  std::string viewportPath_ = "Viewport";
  std::string contentPath_ = "Viewport/Content";
  mutable Ref<RectTransform> viewport_;
  mutable Ref<RectTransform> content_;
  bool horizontal_ = true;
  bool vertical_ = true;

  bool dragging_ = false;
  Vector2 dragStartPointer_;
  Vector2 dragStartContent_;  // the content's anchored position when the drag began
};

}  // namespace tw
