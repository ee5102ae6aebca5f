/*
 * Checks where a horizontal layout puts its children and how wide it makes its own row. The
 * fixture builds one padded row with three children of different sizes; the tests change
 * alignment, visibility, size or pivot and then compare child centres, mostly without running a
 * frame, so reading a child must already give the new arrangement.
 */
#include "platform/ui/horizontal_layout.h"

#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace tw::test {
namespace {

class HorizontalLayoutTest : public UiTest {
 protected:
  HorizontalLayoutTest() {
    canvas = MakeCanvas();
    // A 600 x 100 row: its rect is (-300, -50) .. (300, 50).
    row = MakeElement(canvas, "Row", {600, 100});
    layout = row->AddComponent<HorizontalLayout>();
    layout->SetPadding({10, 10, 5, 5});
    layout->SetSpacing(20);
    a = Child("A", {100, 50});
    b = Child("B", {50, 80});
    c = Child("C", {100, 50});
  }
  RectTransform* Child(const char* name, Vector2 size) {
    // The start position lies far outside the row, so a child can only match an expected centre if
    // the layout has moved it.
    return MakeElement(row, name, size, {999, 999})->GetComponent<RectTransform>();
  }
  // LocalPosition is where the pivot sits, so the centre of the pivot-relative rect is added to
  // make results comparable for any pivot.
  static Vector2 Center(const RectTransform* r) { return r->LocalPosition() + r->Rect().Center(); }

  GameObject* canvas;
  GameObject* row;
  HorizontalLayout* layout;
  RectTransform *a, *b, *c;
};

TEST_F(HorizontalLayoutTest, PlacesChildrenInARowForEachAlignment) {
  struct Case {
    ChildAlignment alignment;
    Vector2 a, b, c;  // centres in the row's space
  };
  // The row of children is 100 + 20 + 50 + 20 + 100 = 290 wide inside 580 x 90.
  const Case cases[] = {
      {ChildAlignment::UpperLeft, {-240, 20}, {-145, 5}, {-50, 20}},
      {ChildAlignment::MiddleCenter, {-95, 0}, {0, 0}, {95, 0}},
      {ChildAlignment::LowerRight, {50, -20}, {145, -5}, {240, -20}},
      {ChildAlignment::UpperRight, {50, 20}, {145, 5}, {240, 20}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.alignment));
    layout->SetAlignment(k.alignment);
    ExpectNear(Center(a), k.a);
    ExpectNear(Center(b), k.b);
    ExpectNear(Center(c), k.c);
  }
}

TEST_F(HorizontalLayoutTest, FollowsChildrenThatChangeOrHide) {
  ExpectNear(Center(c), {-50, 20});
  b->GetGameObject().SetActive(false);
  ExpectNear(Center(c), {-120, 20});  // the hidden child leaves no gap
  a->SetSizeDelta({200, 50});
  ExpectNear(Center(c), {-20, 20});
  Child("D", {10, 10});
  // The world position is read straight from the transform, so a frame has to run first. D is
  // centred at (55, 40) in the row, whose own centre is at (540, 960).
  Frame();
  const Vector3 d = scene.Find("Canvas/Row/D")->GetTransform().Position();
  EXPECT_NEAR(d.x, 540 + 55, 1e-3f);
  EXPECT_NEAR(d.y, 960 + 40, 1e-3f);
}

TEST_F(HorizontalLayoutTest, ChildPivotsDoNotShiftTheirSlots) {
  b->SetPivot({0, 0});
  ExpectNear(Center(b), {-145, 5});
}

TEST_F(HorizontalLayoutTest, FitWidthGrowsTheRowWithItsChildren) {
  // The fitted width is 290 of children and gaps plus 20 of padding. D adds its 40 and one more
  // gap of 20, giving 370, so the left edge moves to -185.
  layout->SetFitWidth(true);
  EXPECT_NEAR(row->GetComponent<RectTransform>()->Size().x, 310, 1e-3f);
  Child("D", {40, 10});
  EXPECT_NEAR(row->GetComponent<RectTransform>()->Size().x, 370, 1e-3f);
  ExpectNear(Center(a), {-185 + 10 + 50, 20});
}

}  // namespace
}  // namespace tw::test
