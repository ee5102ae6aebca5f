/*
 * Places the active children side by side from their size deltas and pivots, and can set the
 * element's width to match. OnEnable hooks the layout into the element's rect transform and
 * OnDisable unhooks it. Arrange keeps a snapshot of the last size and children, which together
 * with the changed flag lets it skip a row that is already in place.
 */
#include "platform/ui/horizontal_layout.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace tw {

// Copies the settings only: the snapshot's pointers name the other element's children, so the copy
// starts with an empty one and the changed flag set.
HorizontalLayout::HorizontalLayout(const HorizontalLayout& other)
    : Component(other),
      spacing_(other.spacing_),
      padding_(other.padding_),
      alignment_(other.alignment_),
      fitWidth_(other.fitWidth_) {}

void HorizontalLayout::SetSpacing(float spacing) {
  changed_ |= spacing_ != spacing;
  spacing_ = spacing;
}

void HorizontalLayout::SetPadding(const UiPadding& padding) {
  changed_ |= !(padding_ == padding);
  padding_ = padding;
}

void HorizontalLayout::SetAlignment(ChildAlignment alignment) {
  changed_ |= alignment_ != alignment;
  alignment_ = alignment;
}

void HorizontalLayout::SetFitWidth(bool fit) {
  changed_ |= fitWidth_ != fit;
  fitWidth_ = fit;
}

RectTransform* HorizontalLayout::Self() const { return GetComponent<RectTransform>(); }

void HorizontalLayout::Awake() {
  if (!Self()) GetGameObject().AddComponent<RectTransform>();
}

void HorizontalLayout::OnEnable() {
  if (RectTransform* self = Self()) self->SetLayout(this);
  // Children may have been moved while the layout was off, which the snapshot cannot show, so the
  // next Arrange must rebuild.
  changed_ = true;
}

void HorizontalLayout::OnDisable() {
  if (RectTransform* self = Self()) self->SetLayout(nullptr);
}

void HorizontalLayout::OnDestroy() { OnDisable(); }

std::vector<HorizontalLayout::Placed> HorizontalLayout::Children() const {
  std::vector<Placed> out;
  const GameObject& self = GetGameObject();
  for (int i = 0; i < self.ChildCount(); ++i) {
    const GameObject* child = self.Child(i);
    if (!child->ActiveSelf()) continue;
    const RectTransform* rect = child->GetComponent<RectTransform>();
    // Children are anchored at a point, so their size is their size delta.
    if (rect) out.push_back({rect, rect->SizeDelta(), rect->Pivot()});
  }
  return out;
}

float HorizontalLayout::PreferredWidth() const {
  const std::vector<Placed> children = Children();
  float width = padding_.left + padding_.right;
  for (const Placed& p : children) width += p.size.x;
  // Gaps lie only between children: widths 100 and 50 with spacing 10 and padding 5 on each side
  // give 170. With no children the padding alone remains.
  if (children.size() > 1) width += spacing_ * static_cast<float>(children.size() - 1);
  return width;
}

void HorizontalLayout::FitSize() {
  if (!fitWidth_) return;
  RectTransform* self = Self();
  const Vector2 size = self->SizeDelta();
  self->SetSizeDelta({PreferredWidth(), size.y});
}

void HorizontalLayout::Arrange(const UiRect& rect) {
  std::vector<Placed> children = Children();
  // Positions are not compared, so a child moved by hand stays there until something else forces a
  // rebuild.
  if (!changed_ && rect.Size() == lastSize_ && children == lastChildren_) return;

  // Relies on the enum listing three columns per row: MiddleRight is 5, so column 2 and row 1.
  // Halved, these are the shares of free space put before the row: all of it across, half of it
  // down.
  const int column = static_cast<int>(alignment_) % 3;
  const int row = static_cast<int>(alignment_) / 3;
  float rowWidth = 0;
  for (const Placed& p : children) rowWidth += p.size.x;
  if (children.size() > 1) rowWidth += spacing_ * static_cast<float>(children.size() - 1);
  const float innerWidth = rect.width - padding_.left - padding_.right;
  const float innerHeight = rect.height - padding_.top - padding_.bottom;
  // A row too wide for the element makes the free space negative, so it spills out right, on both
  // sides or left, by column.
  float x = padding_.left + (innerWidth - rowWidth) * 0.5f * static_cast<float>(column);

  for (const Placed& p : children) {
    RectTransform* child = const_cast<RectTransform*>(p.child);
    const float fromTop = padding_.top + (innerHeight - p.size.y) * 0.5f * static_cast<float>(row);
    child->SetAnchors({0, 1}, {0, 1});
    // The anchored position is that of the pivot, with y pointing up. A 100 x 40 child with a
    // centred pivot, at x 10 and 20 from the top, gets (60, -40).
    child->SetAnchoredPosition({x + p.pivot.x * p.size.x, -(fromTop + (1 - p.pivot.y) * p.size.y)});
    x += p.size.x + spacing_;
  }
  changed_ = false;
  lastSize_ = rect.Size();
  lastChildren_ = std::move(children);
}

}  // namespace tw
