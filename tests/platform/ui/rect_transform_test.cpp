/*
 * Checks how anchors, pivot, size delta and anchored position turn into a rectangle, a local
 * position and screen corners, and how these follow when a parent, the screen, the Transform or
 * the hierarchy changes. Elements hang under a centred 400 x 200 panel or straight under the
 * canvas. Reading a layout value brings the layout up to date, while the plain Transform keeps its
 * old numbers until such a read or a frame, so the order of reads matters in several tests.
 */
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace tw::test {
namespace {

class RectTransformTest : public UiTest {
 protected:
  RectTransformTest() {
    canvas = MakeCanvas();
    // A 400 x 200 panel at the centre of the 1080 x 1920 screen: its rect is (-200, -100) .. (200, 100).
    panel = MakeElement(canvas, "Panel", {400, 200})->GetComponent<RectTransform>();
  }
  GameObject* canvas;
  RectTransform* panel;
};

// Five inputs and the results expected from them. The size is the anchors' share of the parent
// plus sizeDelta, the rect starts at minus pivot times size, and localPosition is the pivot's
// point within the anchor span plus anchoredPosition. For "top bar" that gives 400 x 60, a start
// at (-200, -60) and a pivot at (0, 100 - 5) = (0, 95).
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  UiRect rect;            // in the child's own space
  Vector2 localPosition;  // pivot in the panel's space
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveTheRect) {
  const LayoutCase cases[] = {
      {"centred point", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 50}, {10, 20}, {-50, -25, 100, 50}, {10, 20}},
      {"full stretch", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {0, 0}},
      {"stretch with margins", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {0, 0}, {-190, -80, 380, 160}, {0, 0}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {50, 50}, {10, -10}, {0, -50, 50, 50}, {-190, 90}},
      {"bottom-right corner", {1, 0}, {1, 0}, {1, 0}, {40, 20}, {0, 0}, {-40, 0, 40, 20}, {200, -100}},
      {"pivot at bottom-left", {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {0, 0}, {0, 0, 100, 50}, {0, 0}},
      {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 60}, {0, -5}, {-200, -60, 400, 60}, {0, 95}},
      {"stretch, off-centre pivot", {0, 0}, {1, 1}, {0.25f, 0.75f}, {0, 0}, {0, 0}, {-100, -150, 400, 200}, {-100, 50}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* child = scene.CreateObject(c.name, &panel->GetGameObject());
    auto* rect = child->AddComponent<RectTransform>();
    rect->SetAnchors(c.anchorMin, c.anchorMax);
    rect->SetPivot(c.pivot);
    rect->SetSizeDelta(c.sizeDelta);
    rect->SetAnchoredPosition(c.anchoredPosition);
    const UiRect r = rect->Rect();
    EXPECT_NEAR(r.x, c.rect.x, 1e-3f);
    EXPECT_NEAR(r.y, c.rect.y, 1e-3f);
    EXPECT_NEAR(r.width, c.rect.width, 1e-3f);
    EXPECT_NEAR(r.height, c.rect.height, 1e-3f);
    ExpectNear(rect->LocalPosition(), c.localPosition);
    // The Transform must hold the same numbers. It is read after the RectTransform because that
    // read is what lays the child out.
    const Vector3 local = child->GetTransform().LocalPosition();
    ExpectNear({local.x, local.y}, c.localPosition);
    // On the overlay the panel's centre is the screen's centre, so screen = (540, 960) + panel space.
    const auto corners = rect->ScreenCorners();
    // Corner 0 is the lower left and corner 2 the upper right. Min() and Max() are offsets from
    // the pivot, hence the added localPosition.
    ExpectNear(corners[0], Vector2{540, 960} + c.localPosition + r.Min());
    ExpectNear(corners[2], Vector2{540, 960} + c.localPosition + r.Max());
  }
}

TEST_F(RectTransformTest, ParentResizeReachesStretchedDescendants) {
  auto* child = MakeElement(&panel->GetGameObject(), "Child", {})->GetComponent<RectTransform>();
  child->SetAnchors({0, 0}, {1, 1});
  child->SetSizeDelta({-10, -10});
  auto* grandchild = MakeElement(&child->GetGameObject(), "Grandchild", {20, 20})->GetComponent<RectTransform>();
  grandchild->SetAnchors({1, 1}, {1, 1});
  // The child is 390 x 190, so its top-right corner is 195 from its centre. Reading this before
  // the resize settles the layout once, so the later numbers show that the change reaches two
  // levels down.
  EXPECT_NEAR(grandchild->LocalPosition().x, 195, 1e-3f);

  panel->SetSizeDelta({600, 300});
  EXPECT_NEAR(child->Size().x, 590, 1e-3f);
  EXPECT_NEAR(child->Size().y, 290, 1e-3f);
  ExpectNear(grandchild->LocalPosition(), {295, 145});
  // Drawing lays out top-down too, and leaves the same numbers in the Transforms.
  Frame();
  const Vector3 p = grandchild->GetGameObject().GetTransform().Position();
  EXPECT_NEAR(p.x, 540 + 295, 1e-3f);
  EXPECT_NEAR(p.y, 960 + 145, 1e-3f);
}

TEST_F(RectTransformTest, ScreenResizeReachesTheWholeTree) {
  auto* bar = MakeElement(canvas, "Bar", {0, 100})->GetComponent<RectTransform>();
  bar->SetAnchors({0, 1}, {1, 1});
  bar->SetPivot({0.5f, 1});
  EXPECT_NEAR(bar->Size().x, 1080, 1e-3f);
  Screen::SetSize(1080, 2400);
  Frame();
  const auto corners = bar->ScreenCorners();
  // Corner 3 is the upper left and corner 1 the lower right: the bar hangs from the new top edge
  // and covers y from 2300 to 2400.
  ExpectNear(corners[3], {0, 2400});
  ExpectNear(corners[1], {1080, 2300});
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
  auto* icon = MakeElement(canvas, "Icon", {50, 50}, {10, 10})->GetComponent<RectTransform>();
  // Settles the icon at pixel (550, 970) first, so that the move below starts from a finished
  // layout.
  icon->Refresh();
  // What a world-position tween does each frame: screen pixels on the overlay.
  icon->GetGameObject().GetTransform().SetPosition({600, 1000, 0});
  // The pixels are turned back into an offset from the centre anchor: 600 - 540 and 1000 - 960.
  ExpectNear(icon->AnchoredPosition(), {60, 40});
  Frame();
  const Vector3 p = icon->GetGameObject().GetTransform().Position();
  EXPECT_NEAR(p.x, 600, 1e-3f);
  EXPECT_NEAR(p.y, 1000, 1e-3f);
  ExpectNear(icon->ScreenCenter(), {600, 1000});
  // A later layout change starts from the moved position.
  icon->SetAnchoredPosition(icon->AnchoredPosition() + Vector2{5, 0});
  // This has to come before LocalPosition() below, which lays the icon out and would move the
  // Transform to 605.
  EXPECT_NEAR(icon->GetGameObject().GetTransform().Position().x, 600, 1e-3f) << "not laid out yet";
  EXPECT_NEAR(icon->LocalPosition().x, 65, 1e-3f);
}

TEST_F(RectTransformTest, ReparentedElementKeepsTheLocalPositionItIsGiven) {
  // A pooled icon moves from a corner-anchored holder to the centred flying layer.
  auto* holder = MakeElement(canvas, "Pool", {200, 200}, {-300, 500})->GetComponent<RectTransform>();
  holder->SetAnchors({0, 1}, {0, 1});
  auto* icon = MakeElement(&holder->GetGameObject(), "Icon", {40, 40})->GetComponent<RectTransform>();
  icon->SetAnchors({1, 0}, {1, 0});
  icon->Refresh();
  auto* layer = MakeElement(canvas, "Layer", {})->GetComponent<RectTransform>();
  layer->SetStretch();
  layer->Refresh();
  icon->GetGameObject().SetParent(&layer->GetGameObject(), false);
  icon->GetGameObject().GetTransform().SetLocalPosition({120, -80, 0});
  // The icon keeps its corner anchors, which in the 1080 x 1920 layer mean the point (540, -960).
  // To stay at (120, -80), its anchored position has to become (-420, 880).
  ExpectNear(icon->LocalPosition(), {120, -80});
  Frame();
  const Vector3 p = icon->GetGameObject().GetTransform().Position();
  EXPECT_NEAR(p.x, 540 + 120, 1e-3f);
  EXPECT_NEAR(p.y, 960 - 80, 1e-3f);
}

TEST_F(RectTransformTest, SizeWithCurrentAnchorsKeepsStretch) {
  auto* bar = MakeElement(&panel->GetGameObject(), "Bar", {})->GetComponent<RectTransform>();
  bar->SetAnchors({0.25f, 0}, {0.75f, 1});
  // The anchors span half of the panel's 400, so a width of 300 is kept as 200 from the anchors
  // plus a delta of 100. With the panel at 800 it becomes 400 + 100.
  bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  EXPECT_NEAR(bar->Size().x, 300, 1e-3f);
  EXPECT_NEAR(bar->SizeDelta().x, 100, 1e-3f);
  panel->SetSizeDelta({800, 200});
  EXPECT_NEAR(bar->Size().x, 500, 1e-3f) << "still stretched: half the parent plus the delta";
}

TEST_F(RectTransformTest, ScaledAncestorsScaleScreenCornersAndInverseMapsBack) {
  panel->GetGameObject().GetTransform().SetLocalScale({0.5f, 0.5f, 1});
  auto* child = MakeElement(&panel->GetGameObject(), "Child", {100, 100}, {100, 0})->GetComponent<RectTransform>();
  // The panel's scale halves both the child's offset and its size: the centre lies 50 px to the
  // right and the child reaches 25 px each way.
  const auto corners = child->ScreenCorners();
  ExpectNear(corners[0], {540 + 25, 960 - 25});
  ExpectNear(corners[2], {540 + 75, 960 + 25});
  const auto local = child->ScreenPointToLocal({540 + 75, 960 + 25});
  // Dereferencing an empty optional is undefined, so the test stops here if the point could not be
  // mapped.
  ASSERT_TRUE(local.has_value());
  ExpectNear(*local, {50, 50});
}

TEST_F(RectTransformTest, CopiesKeepTheirLayout) {
  auto* child = MakeElement(&panel->GetGameObject(), "Child", {80, 40}, {30, 0})->GetComponent<RectTransform>();
  child->SetAnchors({1, 0.5f}, {1, 0.5f});
  // The child sits 30 beyond the panel's right edge, at 200 + 30. The copy must take over the
  // anchors as well, or clearing its offset would not bring it to 200.
  GameObject* copy = scene.Instantiate(child->GetGameObject(), &panel->GetGameObject());
  auto* copyRect = copy->GetComponent<RectTransform>();
  ExpectNear(copyRect->LocalPosition(), {230, 0});
  copyRect->SetAnchoredPosition({0, 0});
  ExpectNear(copyRect->LocalPosition(), {200, 0});
  ExpectNear(child->LocalPosition(), {230, 0});
}

}  // namespace
}  // namespace tw::test
