/*
 * Scrolls a 1000 x 1200 content behind a 400 x 400 viewport, by normalized position and by finger,
 * and checks where the content ends up. It can travel 600 across and 800 up, so its anchored
 * position stays between (0, 0) and (-600, 800). Normalized x runs from 0 at the left to 1 at the
 * right, and y from 1 at the top to 0 at the bottom.
 */
#include "platform/ui/scroll_view.h"

#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/rect_mask.h"
#include "tests/platform/ui/ui_fixture.h"

namespace tw::test {
namespace {

class ScrollViewTest : public UiTest {
 protected:
  ScrollViewTest() {
    canvas = MakeCanvas();
    // A 400 x 400 window at the screen's centre onto a 1000 x 1200 list pinned at its top-left.
    GameObject* view = MakeElement(canvas, "Scroll View", {400, 400});
    viewport = MakeElement(view, "Viewport", {})->GetComponent<RectTransform>();
    viewport->SetStretch();
    // Being an image, the content catches a finger anywhere in the window, and the drag can pass
    // up to the ScrollView.
    MakeImage(&viewport->GetGameObject(), "Content", {1000, 1200});
    content = scene.Find("Canvas/Scroll View/Viewport/Content")->GetComponent<RectTransform>();
    content->SetAnchors({0, 1}, {0, 1});
    content->SetPivot({0, 1});
    scroll = view->AddComponent<ScrollView>();
  }
  GameObject* canvas;
  RectTransform* viewport;
  RectTransform* content;
  ScrollView* scroll;
};

TEST_F(ScrollViewTest, FindsItsPartsAndStartsAtTheTopLeft) {
  EXPECT_EQ(scroll->Viewport(), viewport);
  EXPECT_EQ(scroll->Content(), content);
  ExpectNear(scroll->NormalizedPosition(), {0, 1});
}

TEST_F(ScrollViewTest, NormalizedPositionMovesTheContentAndClamps) {
  struct Case {
    Vector2 set;
    Vector2 anchored;  // content's top-left relative to the viewport's top-left
    Vector2 reads;
  };
  // The anchored position is (-x * 600, (1 - y) * 800), so {0.5, 0.5} gives (-300, 400). In the
  // last row 2 and -1 are clamped, and the clamped values are read back.
  const Case cases[] = {
      {{1, 0}, {-600, 800}, {1, 0}},
      {{0.5f, 0.5f}, {-300, 400}, {0.5f, 0.5f}},
      {{0, 1}, {0, 0}, {0, 1}},
      {{2, -1}, {-600, 800}, {1, 0}},
  };
  for (const Case& c : cases) {
    scroll->SetNormalizedPosition(c.set);
    ExpectNear(content->AnchoredPosition(), c.anchored);
    ExpectNear(scroll->NormalizedPosition(), c.reads);
  }
  scroll->SetHorizontalNormalizedPosition(0.25f);
  // Only x changes, to -0.25 * 600; the 800 is left over from the loop's last row.
  ExpectNear(content->AnchoredPosition(), {-150, 800});
}

TEST_F(ScrollViewTest, DraggingMovesTheContentUnderTheFingerWithinItsEdges) {
  const Vector2 c{540, 960};
  Press(c);
  MoveTo(c + Vector2{-50, 0});  // the drag starts here
  MoveTo(c + Vector2{-150, 30});
  // Movement counts from where the drag began and not from the press: -150 + 50 = -100.
  ExpectNear(content->AnchoredPosition(), {-100, 30});
  EXPECT_TRUE(scroll->IsDragging());
  MoveTo(c + Vector2{900, -500});  // far past the top-left corner
  ExpectNear(content->AnchoredPosition(), {0, 0});
  MoveTo(c + Vector2{-5000, 5000});
  ExpectNear(content->AnchoredPosition(), {-600, 800});
  Release(c + Vector2{-5000, 5000});
  EXPECT_FALSE(scroll->IsDragging());
}

TEST_F(ScrollViewTest, DisabledAxisStaysPut) {
  scroll->SetVertical(false);
  const Vector2 c{540, 960};
  Press(c);
  MoveTo(c + Vector2{-20, 20});
  MoveTo(c + Vector2{-120, 220});
  Release(c + Vector2{-120, 220});
  // The drag covers (-100, 200) after its start, and the vertical part is dropped.
  ExpectNear(content->AnchoredPosition(), {-100, 0});
}

TEST_F(ScrollViewTest, ContentSmallerThanTheViewportRestsAtTheTopLeft) {
  content->SetSizeDelta({100, 100});
  content->SetAnchoredPosition({50, -70});
  scroll->SetNormalizedPosition({0.7f, 0.2f});
  // Content of 100 in a viewport of 400 has no travel, so both the offset and the position set
  // above give way to the top left.
  ExpectNear(content->AnchoredPosition(), {0, 0});
  ExpectNear(scroll->NormalizedPosition(), {0, 1});
}

TEST_F(ScrollViewTest, ContentIsClippedToTheViewportForDrawingAndTouches) {
  MakeImage(&content->GetGameObject(), "FarItem", {100, 100}, {0, 0});  // the content's centre, off view
  Frame();
  const UiDrawList& list = Ui().DrawList();
  ASSERT_FALSE(list.batches.empty());
  // The clip is the window in pixels, starting at 540 - 200 and 960 - 200. The content itself runs
  // on to x = 1340.
  for (const UiBatch& batch : list.batches) {
    EXPECT_EQ(batch.clip, (UiClipRect{340, 760, 400, 400}));
  }
  // The item sits at (840, 760) on screen, outside the window: it cannot be touched there.
  EXPECT_FALSE(Ui().IsPointerOverUi({840, 760}));
  EXPECT_TRUE(Ui().IsPointerOverUi({540, 960}));
  // Scrolling halfway shifts the content by (-300, 400), which brings its centre, and FarItem with
  // it, to the middle of the window.
  scroll->SetNormalizedPosition({0.5f, 0.5f});
  EXPECT_EQ(Ui().Raycast({540, 960})->Name(), "FarItem");
}

TEST_F(ScrollViewTest, DragStartedOnAButtonScrollsInsteadOfClicking) {
  // Measured from the content's centre, this puts the entry on pixel (440, 1060), inside the
  // window.
  auto* button =
      MakeImage(&content->GetGameObject(), "Entry", {100, 100}, {-400, 500})->GetGameObject().AddComponent<Button>();
  int clicks = 0;
  button->OnClick().Add([&] { ++clicks; });
  const Vector2 onEntry = button->GetComponent<RectTransform>()->ScreenCenter();
  Tap(onEntry);
  EXPECT_EQ(clicks, 1);
  Press(onEntry);
  MoveTo(onEntry + Vector2{-20, 0});
  MoveTo(onEntry + Vector2{-70, 0});
  Release(onEntry + Vector2{-70, 0});
  EXPECT_EQ(clicks, 1);
  // The button takes the press, but the drag goes to the ScrollView above it: the first 20 px
  // start it and the other 50 move the content.
  ExpectNear(content->AnchoredPosition(), {-50, 0});
}

TEST_F(ScrollViewTest, ViewportMadeAfterTheScrollViewIsStillMasked) {
  GameObject* view = MakeElement(canvas, "Late", {200, 200});
  // The view has no children yet, so the mask cannot be placed at this moment and has to come
  // later.
  view->AddComponent<ScrollView>();
  GameObject* port = MakeElement(view, "Viewport", {200, 200});
  MakeImage(port, "Content", {400, 400});
  Frame();  // start steps run
  EXPECT_NE(port->GetComponent<RectMask>(), nullptr);
}

TEST_F(ScrollViewTest, CopiesScrollTheirOwnContent) {
  GameObject* copy = scene.Instantiate(*scene.Find("Canvas/Scroll View"), canvas);
  auto* copied = copy->GetComponent<ScrollView>();
  ASSERT_NE(copied->Content(), nullptr);
  // If the copy still pointed at the original's content, both views would move the same list.
  EXPECT_NE(copied->Content(), content);
  copied->SetNormalizedPosition({1, 0});
  ExpectNear(content->AnchoredPosition(), {0, 0});
  ExpectNear(copied->Content()->AnchoredPosition(), {-600, 800});
}

}  // namespace
}  // namespace tw::test
