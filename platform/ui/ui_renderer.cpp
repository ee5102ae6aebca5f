/*
 * Walks a canvas's tree depth first and turns what it meets into screen-space triangles.
 * ForEachElement lays out the root, finds its map to the screen and hands both to Visit, which
 * recurses with the map, group state and clip built up so far. Draw is one user of that walk and
 * UiSystem::Raycast is another, so a change to what Visit skips alters both drawing and touch.
 */
#include "platform/ui/ui_renderer.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"

namespace tw {

namespace {
std::optional<UiRect> Intersect(const UiRect& a, const UiRect& b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  // Rects that merely share an edge count as disjoint, so a returned rect has a positive width and
  // height.
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return UiRect{x0, y0, x1 - x0, y1 - y0};
}

// What the enclosing opacity groups pass down to an element.
struct Inherited {
  float alpha = 1;
  bool blocks = true;
  bool interactable = true;
};

// The group state and clip are taken by value: changes made here reach this element and its
// subtree but not its siblings.
void Visit(GameObject& object, const RectTransform& rect, const Affine2D& toScreen, Inherited from,
           std::optional<UiRect> clip, const std::function<void(const UiElementVisit&)>& visit) {
  if (const OpacityGroup* group = object.GetComponent<OpacityGroup>(); group && group->Enabled()) {
    from.alpha *= group->Alpha();
    from.blocks = from.blocks && group->BlocksRaycasts();
    from.interactable = from.interactable && group->Interactable();
  }
  if (from.alpha <= 0) return;
  if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->Enabled()) {
    // The clip is the upright box around the mapped mask, so a 100x100 mask turned by 45 degrees
    // clips to about 141x141.
    const UiRect bounds = QuadBounds(MapCorners(toScreen, rect.LaidOutRect()));
    clip = clip ? Intersect(*clip, bounds) : std::optional<UiRect>(bounds);
    if (!clip) return;  // nothing of the subtree can show
  }
  visit(UiElementVisit{object, rect, toScreen, from.alpha, from.blocks, from.interactable, clip});

  const UiRect parentRect = rect.LaidOutRect();
  for (int i = 0; i < object.ChildCount(); ++i) {
    GameObject* child = object.Child(i);
    if (!child->ActiveSelf()) continue;
    const RectTransform* childRect = child->GetComponent<RectTransform>();
    // Without a RectTransform the child is passed over together with everything below it.
    if (!childRect) continue;
    // Must come before the recursion, which reads the child's laid-out rect for its mask, its
    // visit and its own children.
    childRect->RefreshAgainst(&parentRect);
    Visit(*child, *childRect, toScreen * Affine2D::FromLocalPose(child->GetTransform()), from, clip, visit);
  }
}
}  // namespace

void UiRenderer::ForEachElement(Canvas& canvas, const std::function<void(const UiElementVisit&)>& visit) {
  GameObject& root = canvas.GetGameObject();
  if (!root.ActiveInHierarchy()) return;
  const RectTransform* rect = root.GetComponent<RectTransform>();
  if (!rect) return;
  // Fitted here rather than every frame; a canvas that has just become a root takes its rect
  // over again.
  canvas.ApplyLayout();
  if (rect->DrivenByCanvas() == &canvas) {
    rect->RefreshAgainst(nullptr);
  } else {
    rect->Refresh();
  }
  const std::optional<Affine2D> toScreen = canvas.RootToScreen();
  if (!toScreen) return;
  Inherited from;
  // Groups above the canvas do not fade it, but they do switch its buttons off.
  if (const GameObject* parent = root.Parent()) from.interactable = OpacityGroup::InteractableAt(*parent);
  Visit(root, *rect, *toScreen, from, std::nullopt, visit);
}

void UiRenderer::Draw(Canvas& canvas, UiDrawList& list) {
  // Both buffers live outside the callback, so their storage is reused from one graphic to the
  // next.
  UiMesh mesh;
  std::vector<UiVertex> screen;
  ForEachElement(canvas, [&](const UiElementVisit& v) {
    if (Button* button = v.object.GetComponent<Button>(); button && button->Enabled()) {
      button->TintForDrawing(v.interactable);
    }
    for (Graphic* graphic : v.object.GetComponents<Graphic>()) {
      if (!graphic->Enabled() || !graphic->Drawn()) continue;
      mesh.Clear();
      graphic->PopulateMesh(mesh, v.rect.LaidOutRect());
      if (mesh.indices.empty()) continue;
      screen.assign(mesh.vertices.begin(), mesh.vertices.end());
      for (UiVertex& vertex : screen) {
        vertex.position = v.toScreen.Apply(vertex.position);
        // Group alpha enters only here: a vertex alpha of 0.8 under two nested groups of 0.5 ends
        // as 0.2.
        vertex.color.a *= v.alpha;
      }
      const UiClipRect clip = v.clip ? UiClipRect{v.clip->x, v.clip->y, v.clip->width, v.clip->height} : UiClipRect{};
      list.AddTriangles(mesh.texture, screen.data(), screen.size(), mesh.indices.data(), mesh.indices.size(), clip);
    }
  });
}

}  // namespace tw
