/*
 * Turns drags and normalised positions into moves of the content's anchored position. Viewport and
 * content are looked up by path and cached; Measure brings both rects into the viewport's space,
 * where the scroll position, the clamping and the moves are worked out, and MoveContent converts
 * the result to the space of the content's parent. OnBeginDrag records the pointer and the
 * content, and OnDrag works from that record until OnEndDrag clears dragging_.
 */
#include "platform/ui/scroll_view.h"

#include <vector>

#include "platform/core/game_object.h"
#include "platform/log/log.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"

namespace tw {

namespace {
// The slash path from `ancestor` down to `object`, or nullopt if it is not below it.
std::optional<std::string> PathBelow(const GameObject& ancestor, const GameObject& object) {
  std::vector<const GameObject*> chain;
  for (const GameObject* g = &object; g && g != &ancestor; g = g->Parent()) chain.push_back(g);
  // The walk ends at the ancestor or at the root, and the last object's parent tells which. An
  // empty chain means both are the same object.
  if (chain.empty() || chain.back()->Parent() != &ancestor) return std::nullopt;
  std::string path;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += (*it)->Name();
  }
  return path;
}

// A miss is not remembered, so a child added later is found by the next call.
RectTransform* Resolve(const GameObject& self, const std::string& path, Ref<RectTransform>& cache) {
  if (RectTransform* r = cache.Get()) return r;
  if (path.empty()) return nullptr;
  const GameObject* found = self.FindChild(path);
  RectTransform* rect = found ? found->GetComponent<RectTransform>() : nullptr;
  cache = rect;
  return rect;
}
}  // namespace

// The cached references are left empty, so the copy finds its own viewport and content by path and
// does not move the original's.
ScrollView::ScrollView(const ScrollView& other)
    : Component(other),
      viewportPath_(other.viewportPath_),
      contentPath_(other.contentPath_),
      horizontal_(other.horizontal_),
      vertical_(other.vertical_) {}

void ScrollView::EnsureMask() const {
  RectTransform* viewport = Viewport();
  if (viewport && !viewport->GetComponent<RectMask>()) viewport->GetGameObject().AddComponent<RectMask>();
}

void ScrollView::Awake() { EnsureMask(); }

void ScrollView::Start() { EnsureMask(); }

RectTransform* ScrollView::Viewport() const { return Resolve(GetGameObject(), viewportPath_, viewport_); }

RectTransform* ScrollView::Content() const { return Resolve(GetGameObject(), contentPath_, content_); }

void ScrollView::SetViewport(RectTransform* viewport) {
  viewport_ = viewport;
  // Drops the default name too, so a null viewport is not replaced by the child "Viewport".
  viewportPath_.clear();
  if (!viewport) return;
  if (auto path = PathBelow(GetGameObject(), viewport->GetGameObject())) {
    viewportPath_ = *path;
  } else {
    Log::Warning("ScrollView ", GetGameObject().Name(), ": viewport ", viewport->GetGameObject().Name(),
                 " is not below it; copies will have none");
  }
  EnsureMask();
}

void ScrollView::SetContent(RectTransform* content) {
  content_ = content;
  contentPath_.clear();
  if (!content) return;
  if (auto path = PathBelow(GetGameObject(), content->GetGameObject())) contentPath_ = *path;
}

std::optional<ScrollView::Bounds> ScrollView::Measure() const {
  RectTransform* viewport = Viewport();
  RectTransform* content = Content();
  if (!viewport || !content) return std::nullopt;
  const std::optional<Affine2D> toView = content->LocalToAncestor(*viewport);
  if (!toView) return std::nullopt;
  const UiRect view = viewport->Rect();
  // Rotated or scaled content counts by its bounding box in the viewport's space.
  const UiRect inView = QuadBounds(MapCorners(*toView, content->Rect()));
  return Bounds{view.Min(), view.Max(), inView.Min(), inView.Max()};
}

// Needs both viewport and content; the callers have checked for them.
void ScrollView::MoveContent(Vector2 delta) {
  if (delta == Vector2{}) return;
  RectTransform* viewport = Viewport();
  RectTransform* content = Content();
  Vector2 local = delta;
  // Directly below the viewport the delta already fits. Otherwise it goes through the inverse as a
  // vector, without the origin: under a parent scaled by 2, a delta of 10 becomes 5.
  if (RectTransform* parent = content->ParentRect(); parent && parent != viewport) {
    const std::optional<Affine2D> parentToView = parent->LocalToAncestor(*viewport);
    const std::optional<Affine2D> inverse = parentToView ? parentToView->Inverse() : std::nullopt;
    if (!inverse) return;
    local = inverse->ApplyVector(delta);
  }
  content->SetAnchoredPosition(content->AnchoredPosition() + local);
}

Vector2 ScrollView::NormalizedPosition() const {
  const std::optional<Bounds> b = Measure();
  if (!b) return {};
  const Vector2 hidden = (b->contentMax - b->contentMin) - (b->viewMax - b->viewMin);
  // A view from 0 to 100 on content from -50 to 250 hides 200, and 50 / 200 gives 0.25.
  const float x = hidden.x > 0 ? (b->viewMin.x - b->contentMin.x) / hidden.x : 0.0f;
  const float y = hidden.y > 0 ? (b->viewMin.y - b->contentMin.y) / hidden.y : 1.0f;
  return {Mathf::Clamp01(x), Mathf::Clamp01(y)};
}

void ScrollView::SetNormalizedPosition(Vector2 position) {
  const std::optional<Bounds> b = Measure();
  if (!b) return;
  const Vector2 hidden = (b->contentMax - b->contentMin) - (b->viewMax - b->viewMin);
  Vector2 delta;
  if (horizontal_) {
    // The reverse of NormalizedPosition: with the view starting at 0, 0.25 of 200 hidden puts the
    // content's left edge at -50. Content that fits is set to the left, and vertically to the top.
    delta.x = hidden.x > 0 ? (b->viewMin.x - Mathf::Clamp01(position.x) * hidden.x) - b->contentMin.x
                           : b->viewMin.x - b->contentMin.x;
  }
  if (vertical_) {
    delta.y = hidden.y > 0 ? (b->viewMin.y - Mathf::Clamp01(position.y) * hidden.y) - b->contentMin.y
                           : b->viewMax.y - b->contentMax.y;
  }
  MoveContent(delta);
}

// When the content is larger than the view, at most one side can show a gap, so one correction per
// axis is enough. In a view from 0 to 100, content from 20 to 320 moves by -20, and content from
// -250 to 50 moves by 50.
void ScrollView::Clamp() {
  const std::optional<Bounds> b = Measure();
  if (!b) return;
  const Vector2 hidden = (b->contentMax - b->contentMin) - (b->viewMax - b->viewMin);
  Vector2 delta;
  if (horizontal_) {
    if (hidden.x <= 0) {
      delta.x = b->viewMin.x - b->contentMin.x;
    } else if (b->contentMin.x > b->viewMin.x) {
      delta.x = b->viewMin.x - b->contentMin.x;
    } else if (b->contentMax.x < b->viewMax.x) {
      delta.x = b->viewMax.x - b->contentMax.x;
    }
  }
  if (vertical_) {
    if (hidden.y <= 0) {
      delta.y = b->viewMax.y - b->contentMax.y;
    } else if (b->contentMin.y > b->viewMin.y) {
      delta.y = b->viewMin.y - b->contentMin.y;
    } else if (b->contentMax.y < b->viewMax.y) {
      delta.y = b->viewMax.y - b->contentMax.y;
    }
  }
  MoveContent(delta);
}

std::optional<Vector2> ScrollView::PointerInViewport(Vector2 screen) const {
  RectTransform* viewport = Viewport();
  return viewport ? viewport->ScreenPointToLocal(screen) : std::nullopt;
}

void ScrollView::OnBeginDrag(const PointerEventData& event) {
  RectTransform* content = Content();
  const std::optional<Vector2> start = PointerInViewport(event.position);
  if (!content || !start) return;
  dragging_ = true;
  dragStartPointer_ = *start;
  dragStartContent_ = content->AnchoredPosition();
}

void ScrollView::OnDrag(const PointerEventData& event) {
  if (!dragging_) return;
  RectTransform* content = Content();
  const std::optional<Vector2> now = PointerInViewport(event.position);
  if (!content || !now) return;
  Vector2 moved = *now - dragStartPointer_;
  if (!horizontal_) moved.x = 0;
  if (!vertical_) moved.y = 0;
  // Back to where the drag began, then the whole movement: the content stays under the finger.
  content->SetAnchoredPosition(dragStartContent_);
  MoveContent(moved);
  // Overshoot is not stored: after a pull 30 past the edge, the content stays put until the
  // pointer has come back those 30.
  Clamp();
}

void ScrollView::OnEndDrag(const PointerEventData&) { dragging_ = false; }

}  // namespace tw
