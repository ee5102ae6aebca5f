/*
 * Lays out a rectangle lazily against its parent. Setters first take in an outside move of the
 * Transform, then mark the element dirty; geometry getters go through Refresh, which brings the
 * ancestors up to date before this element. RefreshAgainst then syncs, lets the layout fit the
 * size, recomputes if needed and has the layout arrange its children. written_ links the two
 * sides: it holds the x, y last exchanged with the Transform, so a difference means something else
 * moved it.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/horizontal_layout.h"

namespace tw {

RectTransform::RectTransform(const RectTransform& other)
    : Component(other),
      anchorMin_(other.anchorMin_),
      anchorMax_(other.anchorMax_),
      pivot_(other.pivot_),
      sizeDelta_(other.sizeDelta_),
      anchoredPosition_(other.anchoredPosition_),
      written_(other.written_),
      hasWritten_(other.hasWritten_) {
  // The copy's canvas and layout register themselves when they wake; these would be the original's.
}

// Takes the current position as the baseline, so that later changes count as moves. An element
// that was laid out before waking keeps the baseline it has.
void RectTransform::Awake() {
  if (!hasWritten_) {
    const Vector3 p = GetTransform().LocalPosition();
    written_ = {p.x, p.y};
    hasWritten_ = true;
  }
}

void RectTransform::Start() { Refresh(); }

Vector2 RectTransform::AnchorReference(const UiRect* parentRect) const {
  if (!parentRect) return {};
  const Vector2 origin = parentRect->Min();
  const Vector2 extent = parentRect->Size();
  const Vector2 a0 = origin + Vector2::Scale(anchorMin_, extent);
  const Vector2 a1 = origin + Vector2::Scale(anchorMax_, extent);
  return a0 + Vector2::Scale(a1 - a0, pivot_);
}

void RectTransform::SyncFromTransform() const {
  if (drivenBy_ || !hasWritten_) return;
  const Vector3 p = GetTransform().LocalPosition();
  if (p.x == written_.x && p.y == written_.y) return;
  // Someone moved the Transform itself (a tween, a drag, a new parent): the move stands, and the
  // anchored position is whatever puts the pivot there. A parent that is laid out already is
  // not refreshed, which keeps this safe to call from inside its own layout pass.
  written_ = {p.x, p.y};
  localPosition_ = written_;
  const RectTransform* parent = ParentRect();
  if (parent && parent->dirty_) parent->Refresh();
  anchoredPosition_ = written_ - AnchorReference(parent ? &parent->rect_ : nullptr);
  dirty_ = true;
}

// The sync must precede the change: a pending Transform move is measured from the old anchors, and
// would otherwise be measured from the new ones.
void RectTransform::SetAnchorMin(Vector2 anchor) {
  SyncFromTransform();
  if (anchorMin_ == anchor) return;
  anchorMin_ = anchor;
  dirty_ = true;
}

void RectTransform::SetAnchorMax(Vector2 anchor) {
  SyncFromTransform();
  if (anchorMax_ == anchor) return;
  anchorMax_ = anchor;
  dirty_ = true;
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  SetAnchorMin(min);
  SetAnchorMax(max);
}

void RectTransform::SetPivot(Vector2 pivot) {
  SyncFromTransform();
  if (pivot_ == pivot) return;
  pivot_ = pivot;
  dirty_ = true;
}

void RectTransform::SetSizeDelta(Vector2 size) {
  SyncFromTransform();
  if (sizeDelta_ == size) return;
  sizeDelta_ = size;
  dirty_ = true;
}

Vector2 RectTransform::AnchoredPosition() const {
  SyncFromTransform();
  return anchoredPosition_;
}

// Without the sync first, a pending Transform move would be found at the next refresh and
// overwrite the position set here.
void RectTransform::SetAnchoredPosition(Vector2 position) {
  SyncFromTransform();
  if (anchoredPosition_ == position) return;
  anchoredPosition_ = position;
  dirty_ = true;
}

void RectTransform::SetStretch() {
  SetAnchors({0, 0}, {1, 1});
  SetSizeDelta({0, 0});
  SetAnchoredPosition({0, 0});
}

// Solves size = span + sizeDelta for the delta. Anchors 0 and 1 in a parent 300 wide and a wanted
// 250 give -50; without a parent the span is 0 and the delta is the whole size.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  Vector2 parentSize;
  if (const RectTransform* parent = ParentRect()) parentSize = parent->Size();
  Vector2 delta = sizeDelta_;
  const float span =
      i == 0 ? (anchorMax_.x - anchorMin_.x) * parentSize.x : (anchorMax_.y - anchorMin_.y) * parentSize.y;
  (i == 0 ? delta.x : delta.y) = size - span;
  SetSizeDelta(delta);
}

RectTransform* RectTransform::ParentRect() const {
  const GameObject* parent = GetGameObject().Parent();
  return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// Recurses towards the top of the tree, so the parent's rect is current when this one is measured.
// drivenBy_ is tested again after ApplyLayout, since that call may change it.
void RectTransform::Refresh() const {
  if (drivenBy_) drivenBy_->ApplyLayout();
  if (drivenBy_) {
    RefreshAgainst(nullptr);
  } else if (const RectTransform* parent = ParentRect()) {
    parent->Refresh();
    RefreshAgainst(&parent->rect_);
  } else {
    RefreshAgainst(nullptr);
  }
}

void RectTransform::RefreshAgainst(const UiRect* parentRect) const {
  SyncFromTransform();
  // Comes before the dirty check, so a size set here takes effect in this same pass.
  if (layout_) layout_->FitSize();
  // parentSeen_ is empty after a layout without a parent, so gaining or losing one counts as a
  // change just as a different rect does.
  const bool parentChanged = parentRect ? (!parentSeen_ || !(*parentSeen_ == *parentRect)) : parentSeen_.has_value();
  if (dirty_ || parentChanged) Recompute(parentRect);
  if (layout_) layout_->Arrange(rect_);
}

void RectTransform::Recompute(const UiRect* parentRect) const {
  Vector2 size = sizeDelta_;
  Vector2 position = anchoredPosition_;
  if (parentRect && !drivenBy_) {
    const Vector2 span = Vector2::Scale(anchorMax_ - anchorMin_, parentRect->Size());
    size = span + sizeDelta_;
    position = AnchorReference(parentRect) + anchoredPosition_;
  }
  // The pivot is the origin: a width of 200 with pivot 0.25 runs from -50 to 150.
  rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  if (drivenBy_) {
    const Vector3 p = GetTransform().LocalPosition();
    localPosition_ = {p.x, p.y};
  } else {
    localPosition_ = position;
    Transform& t = GetTransform();
    const Vector3 p = t.LocalPosition();
    t.SetLocalPosition({position.x, position.y, p.z});
    written_ = position;
    hasWritten_ = true;
  }
  parentSeen_ = parentRect ? std::optional<UiRect>(*parentRect) : std::nullopt;
  dirty_ = false;
}

UiRect RectTransform::Rect() const {
  Refresh();
  return rect_;
}

Vector2 RectTransform::LocalPosition() const {
  Refresh();
  return localPosition_;
}

std::array<Vector3, 4> RectTransform::WorldCorners() const {
  const UiRect r = Rect();
  const Transform& t = GetTransform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x + r.width, r.y, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}), t.TransformPoint({r.x, r.y + r.height, 0})};
}

Vector3 RectTransform::WorldCenter() const {
  const Vector2 c = Rect().Center();
  return GetTransform().TransformPoint({c.x, c.y, 0});
}

Canvas* RectTransform::GetCanvas() const {
  Canvas* found = nullptr;
  for (const GameObject* g = &GetGameObject(); g; g = g->Parent()) {
    // Keeps overwriting, so with nested canvases the outermost wins.
    if (Canvas* c = g->GetComponent<Canvas>()) found = c;
  }
  return found;
}

std::optional<Affine2D> RectTransform::LocalToAncestor(const RectTransform& ancestor) const {
  Refresh();
  Affine2D map;
  // Each step puts the node's own pose in front of the map. The ancestor's pose is left out,
  // because the result is in its space.
  for (const RectTransform* node = this; node; node = node->ParentRect()) {
    if (node == &ancestor) return map;
    map = Affine2D::FromLocalPose(node->GetTransform()) * map;
  }
  return std::nullopt;
}

std::optional<Affine2D> RectTransform::LocalToScreen() const {
  Canvas* canvas = GetCanvas();
  if (!canvas) return std::nullopt;
  const RectTransform* root = canvas->GetComponent<RectTransform>();
  if (!root) return std::nullopt;
  const std::optional<Affine2D> toRoot = LocalToAncestor(*root);
  const std::optional<Affine2D> rootToScreen = canvas->RootToScreen();
  if (!toRoot || !rootToScreen) return std::nullopt;
  return *rootToScreen * *toRoot;
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const {
  const std::optional<Affine2D> map = LocalToScreen();
  if (!map) return {};
  return MapCorners(*map, Rect());
}

Vector2 RectTransform::ScreenCenter() const {
  const std::optional<Affine2D> map = LocalToScreen();
  return map ? map->Apply(Rect().Center()) : Vector2{};
}

std::optional<Vector2> RectTransform::ScreenPointToLocal(Vector2 screen) const {
  const std::optional<Affine2D> map = LocalToScreen();
  if (!map) return std::nullopt;
  const std::optional<Affine2D> inverse = map->Inverse();
  if (!inverse) return std::nullopt;
  return inverse->Apply(screen);
}

}  // namespace tw
