#pragma once
// Lays the active children of an element out in a row, left to right, with padding, spacing and
// an alignment of the row inside the element. Children keep their own sizes; their anchors are
// set to the element's top-left corner. Optionally the element's width follows the row.
// The row is rebuilt only when the element's size, the children or their sizes change.

#include <vector>

#include "platform/core/component.h"
#include "platform/math/vector.h"
#include "platform/ui/ui_geometry.h"

namespace tw {

class RectTransform;

enum class ChildAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct UiPadding {
  float left = 0, right = 0, top = 0, bottom = 0;
  bool operator==(const UiPadding&) const = default;
};

class HorizontalLayout final : public Component {
 public:
  HorizontalLayout() = default;
  HorizontalLayout(const HorizontalLayout& other);
  HorizontalLayout& operator=(const HorizontalLayout&) = delete;

  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing);
  const UiPadding& Padding() const { return padding_; }
  void SetPadding(const UiPadding& padding);
  ChildAlignment Alignment() const { return alignment_; }
  void SetAlignment(ChildAlignment alignment);
  /// When set, the element's width becomes the row's width plus the padding (the anchors must
  /// not stretch horizontally).
  bool FitWidth() const { return fitWidth_; }
  void SetFitWidth(bool fit);

  /// The width of the row of the current children, padding included.
  float PreferredWidth() const;

  // Called by the element's rect transform while it lays out: the width before its rect is
  // computed, the children after (with that rect, in the element's space).
  void FitSize();
  void Arrange(const UiRect& rect);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Placed {
    const RectTransform* child;
    Vector2 size;
    Vector2 pivot;
    bool operator==(const Placed&) const = default;
  };
  std::vector<Placed> Children() const;
  RectTransform* Self() const;

  float spacing_ = 0;
  UiPadding padding_;
  ChildAlignment alignment_ = ChildAlignment::UpperLeft;
  bool fitWidth_ = false;

  bool changed_ = true;
  std::vector<Placed> lastChildren_;
  Vector2 lastSize_;
};

}  // namespace tw
