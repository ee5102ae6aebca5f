#pragma once
// The rectangle of an interface element, laid out against its parent's rectangle by anchors,
// pivot, size delta and anchored position. The object's Transform keeps the pivot's position in
// the parent's space as its local position, so on a screen-overlay canvas Transform::Position()
// is the pivot in screen pixels. Moving the Transform directly (a tween, a drag) is taken back
// into the anchored position at the next layout.
//
// Layout is lazy: setters only mark the element dirty; the rect is recomputed when it is next
// read or drawn, and only if the element changed or its parent's rect did.

#include <array>
#include <optional>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/tween/tween_targets.h"
#include "platform/ui/ui_geometry.h"

namespace tw {

class Canvas;
class HorizontalLayout;

class RectTransform final : public Component, public RectTarget {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };

  RectTransform() = default;
  RectTransform(const RectTransform& other);
  RectTransform& operator=(const RectTransform&) = delete;

  /// Anchors in [0, 1] of the parent's rect; equal anchors pin a point, unequal ones stretch.
  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 anchor);
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 anchor);
  void SetAnchors(Vector2 min, Vector2 max);
  /// The point of the rect, in [0, 1] of its size, that sits at the anchored position.
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot);
  /// The size beyond the span of the anchors (the whole size when the anchors meet).
  Vector2 SizeDelta() const override { return sizeDelta_; }
  void SetSizeDelta(Vector2 size) override;
  /// The pivot's offset from the anchor reference point. Reflects direct moves of the Transform.
  Vector2 AnchoredPosition() const override;
  void SetAnchoredPosition(Vector2 position) override;
  /// Stretches over the whole parent with no margins.
  void SetStretch();
  /// Sets the size along one axis to `size`, keeping the anchors (sizeDelta takes up the rest).
  void SetSizeWithCurrentAnchors(Axis axis, float size);

  /// The rect in this element's own space (the pivot is the origin).
  UiRect Rect() const;
  Vector2 Size() const { return Rect().Size(); }
  /// The pivot's position in the parent's space (what the Transform's local x, y hold).
  Vector2 LocalPosition() const;
  /// Corners in world space (bottom-left, bottom-right, top-right, top-left).
  std::array<Vector3, 4> WorldCorners() const;
  /// The rect's centre in world space.
  Vector3 WorldCenter() const;

  /// The canvas at the root of this element's tree, or nullptr.
  Canvas* GetCanvas() const;
  /// This element's space to screen pixels, or nullopt (no canvas, or a world canvas that the
  /// camera cannot see).
  std::optional<Affine2D> LocalToScreen() const;
  /// This element's space to the space of `ancestor` (nullopt if it is not an ancestor).
  std::optional<Affine2D> LocalToAncestor(const RectTransform& ancestor) const;
  /// Corners in screen pixels (bottom-left, bottom-right, top-right, top-left); all zero when the
  /// element is not on screen.
  std::array<Vector2, 4> ScreenCorners() const;
  Vector2 ScreenCenter() const;
  /// A screen point in this element's space, or nullopt when the map cannot be inverted.
  std::optional<Vector2> ScreenPointToLocal(Vector2 screen) const;

  /// Brings the rect and the Transform up to date (getters call it; so does drawing).
  void Refresh() const;
  /// The same, with the parent's rect already known (top-down passes avoid walking up).
  void RefreshAgainst(const UiRect* parentRect) const;
  /// The rect as of the last refresh, without refreshing (for top-down passes that just did).
  const UiRect& LaidOutRect() const { return rect_; }
  /// Forces the next refresh to recompute (a layout that drives this element changed).
  void MarkDirty() const { dirty_ = true; }

  /// The rect transform of the parent object, or nullptr at the top of an interface tree.
  RectTransform* ParentRect() const;

  // Collaborators: a canvas drives its own root's size and Transform; a layout positions the
  // children of its element. Each registers itself while enabled.
  void SetDrivenByCanvas(Canvas* canvas) { drivenBy_ = canvas; }
  Canvas* DrivenByCanvas() const { return drivenBy_; }
  void SetLayout(HorizontalLayout* layout) { layout_ = layout; }

 protected:
  void Awake() override;
  /// Lays out once before the first frame, so Transform positions read by other start steps are
  /// already right.
  void Start() override;

 private:
  void SyncFromTransform() const;
  /// The point of the parent's rect that the anchored position is measured from.
  Vector2 AnchorReference(const UiRect* parentRect) const;
  void Recompute(const UiRect* parentRect) const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100, 100};
  mutable Vector2 anchoredPosition_{0, 0};

  mutable bool dirty_ = true;
  mutable UiRect rect_;
  mutable Vector2 localPosition_;
  mutable std::optional<UiRect> parentSeen_;
  mutable Vector2 written_;  // the x, y last written to the Transform
  mutable bool hasWritten_ = false;

  Canvas* drivenBy_ = nullptr;
  HorizontalLayout* layout_ = nullptr;
};

}  // namespace tw
