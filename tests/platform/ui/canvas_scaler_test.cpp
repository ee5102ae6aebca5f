/*
 * Checks how a screen size, a reference size and a match value become one canvas scale, and what
 * follows from that scale. The first test calls the scale function directly with plain numbers.
 * The others build a canvas, change the screen or the scaler, and read back canvas sizes and
 * element positions, which must follow without a frame being run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/platform/ui/ui_fixture.h"

namespace tw::test {
namespace {

struct ScaleCase {
  const char* name;
  Vector2 screen;
  Vector2 reference;
  float match;
  float scale;
};

// A match of 0 uses the width ratio and 1 the height ratio. In the halfway case the ratios are 2
// and 1, so the result is sqrt(2 * 1), about 1.414, where a plain average would give 1.5.
TEST(CanvasScalerMaths, BlendsWidthAndHeightInLogSpace) {
  const ScaleCase cases[] = {
      {"tall phone follows width", {1080, 2400}, {1080, 1920}, 0, 1},
      {"tall phone follows height", {1080, 2400}, {1080, 1920}, 1, 2400.0f / 1920.0f},
      {"bigger phone follows height", {1440, 2560}, {1080, 1920}, 1, 2560.0f / 1920.0f},
      {"bigger phone follows width", {1440, 2560}, {1080, 1920}, 0, 1440.0f / 1080.0f},
      // Halfway in log space is the geometric mean of the two ratios.
      {"halfway", {2160, 1920}, {1080, 1920}, 0.5f, std::sqrt(2.0f)},
      // The boat screen references the screen's own height, so any match gives 1.
      {"boat screen 1080x2340", {1080, 2340}, {1080, 2340}, (2340.0f - 1920.0f) / 1080.0f, 1},
      {"match clamps above one", {1080, 2400}, {1080, 1920}, 3, 2400.0f / 1920.0f},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_NEAR(CanvasScaler::ComputeScale(c.screen, c.reference, c.match), c.scale, 1e-4f) << c.name;
  }
}

class CanvasSizeTest : public UiTest {};

TEST_F(CanvasSizeTest, OverlayCanvasSizeIsScreenOverScale) {
  struct Case {
    const char* name;
    int width, height;
    float match;
    Vector2 size;
  };
  // The last two follow the rule "match 0 when width / height < 0.5625, else 1".
  const Case cases[] = {
      {"reference", 1080, 1920, 0, {1080, 1920}},
      {"tall, width", 1080, 2400, 0, {1080, 2400}},
      {"bigger, height", 1440, 2560, 1, {1080, 1920}},
      {"tablet, height", 1536, 2048, 1, {1440, 1920}},
  };
  // One canvas serves all the cases, so each pass also shows that a new screen size and match
  // replace the earlier ones. For the tablet the scale is 2048 / 1920, and 1536 divided by that is
  // 1440.
  GameObject* canvasObject = MakeCanvas();
  auto* canvas = canvasObject->GetComponent<Canvas>();
  auto* root = canvasObject->GetComponent<RectTransform>();
  for (const Case& c : cases) {
    Screen::SetSize(c.width, c.height);
    canvasObject->GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(c.match);
    ExpectNear(canvas->Size(), c.size, 0.01f);
    ExpectNear(root->Size(), c.size, 0.01f);
  }
}

TEST_F(CanvasSizeTest, BoatScreenRuleKeepsCanvasAtScreenSize) {
  Screen::SetSize(1080, 2340);
  GameObject* canvasObject = MakeCanvas();
  auto* scaler = canvasObject->GetComponent<CanvasScaler>();
  scaler->SetReferenceResolution({1080, static_cast<float>(Screen::Height())});
  // The match comes to about 0.389, but with the reference equal to the screen both ratios are 1
  // and the blend cannot change the scale.
  scaler->SetMatchWidthOrHeight((2340.0f - 1920.0f) / 1080.0f);
  EXPECT_NEAR(scaler->MatchWidthOrHeight(), 0.389f, 1e-3f);
  ExpectNear(canvasObject->GetComponent<Canvas>()->Size(), {1080, 2340}, 0.01f);
}

TEST_F(CanvasSizeTest, OverlayElementsHaveScreenPixelWorldPositions) {
  Screen::SetSize(1440, 2560);
  GameObject* canvasObject = MakeCanvas();
  canvasObject->GetComponent<CanvasScaler>()->SetMatchWidthOrHeight(1);
  // 100 canvas units right of and 300 below the centre, in a canvas scaled by 4/3.
  GameObject* icon = MakeElement(canvasObject, "Icon", {30, 30}, {100, -300});
  auto* rect = icon->GetComponent<RectTransform>();
  // No frame runs in this test, so the rect is refreshed by hand before its transform is read. The
  // expected position is about (853.33, 880).
  rect->Refresh();
  const Vector3 p = icon->GetTransform().Position();
  EXPECT_NEAR(p.x, 720 + 100 * 4.0f / 3.0f, 0.01f);
  EXPECT_NEAR(p.y, 1280 - 300 * 4.0f / 3.0f, 0.01f);
  ExpectNear(rect->ScreenCenter(), {p.x, p.y}, 0.01f);
}

}  // namespace
}  // namespace tw::test
