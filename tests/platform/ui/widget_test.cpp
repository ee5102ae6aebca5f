/*
 * Checks the widgets of the interface through a running engine: when text is laid out, what the
 * draw list holds, which element a touch finds, and where tweens and world-space canvases end up
 * on screen. Most tests build a small tree, run frames and then read the result back as vertices,
 * screen corners or raycast hits. The order of calls matters, because a frame alone builds no draw
 * list: asking for the list builds it once, and it then stays the same until the next frame or an
 * explicit rebuild. Expected pixels follow from the 1080 x 1920 screen, whose centre is (540,
 * 960).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/camera/camera.h"
#include "platform/text/text_engine.h"
#include "platform/tween/tweens.h"
#include "platform/ui/opacity_group.h"
#include "platform/ui/ui_text.h"
#include "tests/platform/ui/ui_fixture.h"

namespace tw::test {
namespace {

class WidgetTest : public UiTest {
 protected:
  // The base fixture has already created the engine and the scene when this body runs, so the
  // canvas lands in a running scene.
  WidgetTest() { canvas = MakeCanvas(); }
  GameObject* canvas;
};

// The layout counter is compared after each change, so every step must add exactly one layout or
// none. The frames are drawn ones because an undrawn frame lays out no text and would leave the
// counter still whatever changed.
TEST_F(WidgetTest, TextLaysOutAgainOnlyWhenSomethingThatShapesItChanged) {
  auto* label = MakeElement(canvas, "Label", {300, 80})->AddComponent<UiText>();
  label->SetText("Gold 120");
  DrawnFrame();
  DrawnFrame();
  EXPECT_EQ(label->LayoutCount(), 1);
  label->SetAlpha(0.5f);  // fades are applied to vertices
  // Setting the same string again must not mark the text as changed.
  label->SetText("Gold 120");
  DrawnFrame();
  EXPECT_EQ(label->LayoutCount(), 1);
  label->SetText("Gold 121");
  DrawnFrame();
  EXPECT_EQ(label->LayoutCount(), 2);
  label->SetFontSize(48);
  DrawnFrame();
  EXPECT_EQ(label->LayoutCount(), 3);
  label->Rect()->SetSizeDelta({320, 80});
  DrawnFrame();
  EXPECT_EQ(label->LayoutCount(), 4);
  // Limiting the visible characters counts as a change of shape, unlike the fade above.
  label->SetMaxVisibleCharacters(3);
  DrawnFrame();
  EXPECT_EQ(label->LayoutCount(), 5);
}

TEST_F(WidgetTest, TextIsShapedOnlyForFramesThatAreDrawn) {
  auto* label = MakeElement(canvas, "Label", {300, 80})->AddComponent<UiText>();
  label->SetText("Gold 120");
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(label->LayoutCount(), 0) << "nobody drew these frames";
  // The text changes before anything was drawn, so the single layout expected below covers both
  // strings.
  label->SetText("Gold 121");
  Frame();
  EXPECT_FALSE(Ui().DrawList().vertices.empty());
  EXPECT_EQ(label->LayoutCount(), 1);
  EXPECT_FALSE(Ui().DrawList().vertices.empty());
  EXPECT_EQ(label->LayoutCount(), 1) << "a second look at the same frame builds nothing";
}

TEST_F(WidgetTest, TextDrawnBeforeTheGlyphAtlasGrowsInTheSameFrameIsDrawnAtItsNewPlace) {
  auto* first = MakeElement(canvas, "Harbour", {300, 80})->AddComponent<UiText>();
  first->SetText("Harbour");
  // Large glyphs never drawn before, laid out after the first label: the atlas grows (or starts
  // over) while the frame's interface is built, and every glyph placed before moves.
  auto* second = MakeElement(canvas, "Signs", {4000, 4000})->AddComponent<UiText>();
  second->SetFontSize(240);
  std::string many;
  // Builds forty three-byte UTF-8 characters, U+5184 to U+51AB. The first one splits into 5, 6 and
  // 4, which gives the bytes E5 86 84.
  for (char32_t c = 0x4E00 + 900; c < 0x4E00 + 940; ++c) {
    many += static_cast<char>(0xE0 | (c >> 12));
    many += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    many += static_cast<char>(0x80 | (c & 0x3F));
  }
  second->SetText(many);
  // Read after the texts are set but before the drawn frame, since the glyphs are placed only
  // while the draw list is built.
  const uint64_t generation = TextEngine::Instance().AtlasGeneration();
  const UiDrawList& list = DrawnFrame();
  // Without a new generation no glyph would have moved, and the checks below would pass without
  // proving anything.
  ASSERT_NE(TextEngine::Instance().AtlasGeneration(), generation) << "the atlas never had to grow";
  ASSERT_FALSE(first->Layout().quads.empty());
  EXPECT_EQ(first->Layout().atlasGeneration, TextEngine::Instance().AtlasGeneration())
      << "the first label kept glyph places from before the atlas grew";
  // The label is drawn first: its first glyph's corners are the list's first four vertices.
  ASSERT_GE(list.vertices.size(), 4u);
  // Taking the smallest u and v of the four corners keeps the check independent of the order in
  // which a quad's corners are written.
  Vector2 uvMin = list.vertices[0].uv;
  for (int i = 1; i < 4; ++i) {
    uvMin.x = std::min(uvMin.x, list.vertices[i].uv.x);
    uvMin.y = std::min(uvMin.y, list.vertices[i].uv.y);
  }
  EXPECT_FLOAT_EQ(uvMin.x, first->Layout().quads[0].uvMin.x);
  EXPECT_FLOAT_EQ(uvMin.y, first->Layout().quads[0].uvMin.y);
}

TEST_F(WidgetTest, DrawListShowsTheInterfaceAsTheFrameLeftIt) {
  UiImage* image = MakeImage(canvas, "Box", {100, 100});
  Frame();
  image->SetColor(Color::FromBytes(255, 0, 0));
  image->Rect()->SetAnchoredPosition({200, 0});
  Frame();
  const UiDrawList& list = Ui().DrawList();
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_EQ(list.vertices[0].color, Color::FromBytes(255, 0, 0));
  // Screen centre 540, moved by 200, less half the width of 100: the left edge is at 690.
  EXPECT_NEAR(list.vertices[0].position.x, 540 + 200 - 50, 1e-3f);

  image->SetColor(Color::FromBytes(0, 0, 255));
  EXPECT_EQ(Ui().DrawList().vertices[0].color, Color::FromBytes(255, 0, 0)) << "kept until the next frame";
  Ui().BuildDrawList();
  EXPECT_EQ(Ui().DrawList().vertices[0].color, Color::FromBytes(0, 0, 255)) << "an explicit rebuild sees it at once";
}

TEST_F(WidgetTest, DrawListIsEmptyAfterTheSceneUnloadsUntilTheNextFrame) {
  MakeImage(canvas, "Box", {100, 100});
  ASSERT_FALSE(DrawnFrame().vertices.empty());
  // The earlier drawn frame left a finished list, so this extra frame is what makes the next
  // request a rebuild.
  Frame();  // not drawn: the list is out of date when the scene goes
  engine.Scenes().Register("Next", [](Scene& next) {
    GameObject* other = next.CreateObject("Canvas");
    other->AddComponent<Canvas>();
    next.CreateObject("Box", other)->AddComponent<UiImage>();
  });
  ASSERT_TRUE(engine.Scenes().LoadScene("Next"));
  // The new scene has an image of its own, yet nothing may show before a frame has run in it.
  EXPECT_TRUE(Ui().DrawList().vertices.empty());
}

TEST_F(WidgetTest, TextDoesNotCatchTouchesUnlessAsked) {
  auto* label = MakeElement(canvas, "Label", {300, 80})->AddComponent<UiText>();
  // The point is the label's centre, so only the raycast flag decides between the two results.
  EXPECT_FALSE(Ui().IsPointerOverUi({540, 960}));
  label->SetRaycastTarget(true);
  EXPECT_TRUE(Ui().IsPointerOverUi({540, 960}));
}

TEST_F(WidgetTest, TweensDriveWidgetsThroughTheirTargets) {
  UiImage* bar = MakeImage(canvas, "Bar", {200, 20});
  bar->SetFillMethod(FillMethod::Horizontal);
  bar->SetFillAmount(0);
  GameObject* panel = MakeElement(canvas, "Panel", {100, 100});
  auto* group = panel->AddComponent<OpacityGroup>();
  auto* rect = panel->GetComponent<RectTransform>();
  auto* label = MakeElement(canvas, "Label", {300, 80})->AddComponent<UiText>();

  Tweens::Fill(bar, 0.25f, 0.2f);
  Tweens::Fade(group, 0, 0.2f);
  Tweens::Fade(bar, 0.5f, 0.2f);
  Tweens::AnchorPosX(rect, -100, 0.2f);
  Tweens::SizeDelta(rect, {256, 72}, 0.2f);
  Tweens::Typewriter(label, "Hello", 0.2f);
  // Half a second outlasts the 0.2 second tweens, so the checks see end values and not a point on
  // the way.
  engine.Advance(0.5);

  EXPECT_NEAR(bar->FillAmount(), 0.25f, 1e-4f);
  EXPECT_NEAR(bar->Alpha(), 0.5f, 1e-4f);
  EXPECT_NEAR(group->Alpha(), 0, 1e-4f);
  ExpectNear(rect->AnchoredPosition(), {-100, 0});
  ExpectNear(rect->Size(), {256, 72});
  EXPECT_EQ(label->Text(), "Hello");
}

// On an overlay canvas world units are screen pixels, so a world move to (100, 200) must carry
// both the picture and the touch area there.
TEST_F(WidgetTest, WorldMoveTweensLandOnScreenPixels) {
  GameObject* icon = &MakeImage(canvas, "Icon", {50, 50})->GetGameObject();
  Tweens::Move(icon, {100, 200, 0}, 0.1f);
  engine.Advance(0.3);
  ExpectNear(icon->GetComponent<RectTransform>()->ScreenCenter(), {100, 200});
  EXPECT_TRUE(Ui().IsPointerOverUi({100, 200}));
  EXPECT_FALSE(Ui().IsPointerOverUi({540, 960}));
}

TEST_F(WidgetTest, WorldCanvasFacesTheCameraAtItsPosition) {
  GameObject* label = scene.CreateObject("Label");
  auto* world = label->AddComponent<Canvas>();
  world->SetRenderMode(CanvasRenderMode::WorldSpace);
  world->SetWorldSize({200, 100});
  world->SetWorldScale(0.01f);
  label->GetTransform().SetPosition({0, 0, 0});
  UiImage* image = MakeImage(label, "Back", {});
  // The image was made with no size; stretching makes it fill the canvas, so its corners are the
  // canvas's corners.
  image->Rect()->SetStretch();

  EXPECT_FALSE(Ui().IsPointerOverUi({540, 960})) << "no camera: nothing on screen";
  Frame();
  EXPECT_TRUE(Ui().DrawList().vertices.empty());

  GameObject* eye = scene.CreateObject("Camera");
  eye->GetTransform().SetPosition({0, 0, -10});
  eye->AddComponent<Camera>();
  // 60 degrees of view over 1920 pixels at depth 10: 1920 / (2 * 10 * tan 30) pixels per unit.
  const float perUnit = 1920.0f / (20.0f * std::tan(30.0f * Mathf::Deg2Rad));
  // The canvas is 200 x 100 at scale 0.01, or 2 x 1 units, so its corners lie 1 and 0.5 units from
  // the centre. With about 166.3 pixels per unit that is 166.3 and 83.1 pixels.
  const auto corners = image->Rect()->ScreenCorners();
  ExpectNear(corners[0], Vector2{540, 960} - Vector2{1.0f, 0.5f} * perUnit, 0.05f);
  ExpectNear(corners[2], Vector2{540, 960} + Vector2{1.0f, 0.5f} * perUnit, 0.05f);
  EXPECT_FALSE(Ui().IsPointerOverUi({540, 960})) << "what floats over the scene takes no touch";
  Frame();
  EXPECT_EQ(Ui().DrawList().vertices.size(), 4u);
}

// Badges over the scene belong to the scene: they draw under every overlay (the HUD and its
// dialogs), whatever their sort orders, and a touch on one goes to what lies below it.
TEST_F(WidgetTest, WorldCanvasesDrawUnderTheOverlaysAndNeverCatchTheirTouches) {
  GameObject* eye = scene.CreateObject("Camera");
  eye->GetTransform().SetPosition({0, 0, -10});
  eye->AddComponent<Camera>();
  GameObject* hud = scene.CreateObject("Hud");
  hud->AddComponent<CanvasScaler>();
  hud->AddComponent<Canvas>()->SetSortOrder(0);
  UiImage* button = MakeImage(hud, "Button", {200, 200}, {-100, 0});
  button->SetColor(Color::FromBytes(0, 0, 255));
  GameObject* badge = scene.CreateObject("Badge");  // enabled later, with a higher order
  auto* world = badge->AddComponent<Canvas>();
  world->SetRenderMode(CanvasRenderMode::WorldSpace);
  world->SetWorldSize({400, 400});
  world->SetWorldScale(0.01f);
  world->SetSortOrder(5);
  UiImage* back = MakeImage(badge, "Back", {});
  back->Rect()->SetStretch();
  back->SetColor(Color::FromBytes(255, 0, 0));

  const UiDrawList& list = DrawnFrame();
  // Two quads of four vertices: the fixture's own canvas is empty and adds none.
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_EQ(list.vertices.front().color, back->GetColor()) << "the badge first";
  EXPECT_EQ(list.vertices.back().color, button->GetColor()) << "the HUD over it";
  // The button spans x 340 to 540, while the badge, 4 units wide, spans about 207 to 873. So x 500
  // lies under both and x 600 under the badge alone.
  EXPECT_EQ(Ui().Raycast({500, 960}), &button->GetGameObject()) << "under both: the HUD's button";
  EXPECT_EQ(Ui().Raycast({600, 960}), nullptr) << "under the badge alone: the scene's";
}

// Sets up a camera ten units from a world canvas of 2 x 1 units filled by one image, so the drawn
// quad's size and centre show where the canvas is.
class WorldCanvasTest : public WidgetTest {
 protected:
  WorldCanvasTest() {
    GameObject* eye = scene.CreateObject("Camera");
    eye->GetTransform().SetPosition({0, 0, -10});
    eye->AddComponent<Camera>();
    label = scene.CreateObject("Label");
    world = label->AddComponent<Canvas>();
    world->SetRenderMode(CanvasRenderMode::WorldSpace);
    world->SetWorldSize({200, 100});
    world->SetWorldScale(0.01f);
    image = MakeImage(label, "Back", {});
    image->Rect()->SetStretch();
  }
  // The drawn quad's width and centre in screen pixels.
  std::pair<float, Vector2> DrawnQuad() {
    const UiDrawList& list = DrawnFrame();
    // An ASSERT cannot be used in a function that returns a value, so the count is checked again
    // below before the vertices are indexed.
    EXPECT_EQ(list.vertices.size(), 4u);
    if (list.vertices.size() != 4) return {};
    const Vector2 a = list.vertices[0].position, c = list.vertices[2].position;
    // Vertices 0 and 2 are opposite corners, so their midpoint is the quad's centre.
    return {std::abs(c.x - a.x), (a + c) * 0.5f};
  }
  const float perUnit = 1920.0f / (20.0f * std::tan(30.0f * Mathf::Deg2Rad));
  GameObject* label;
  Canvas* world;
  UiImage* image;
};

TEST_F(WorldCanvasTest, RootRectFollowsTheWorldSizeAtOnce) {
  world->SetWorldSize({300, 50});
  // Read before any frame runs: the root rect must follow the setter itself. The drawn width is
  // then 300 x 0.01 = 3 units.
  ExpectNear(label->GetComponent<RectTransform>()->SizeDelta(), {300, 50});
  EXPECT_NEAR(DrawnQuad().first, 3.0f * perUnit, 0.05f);
}

TEST_F(WorldCanvasTest, CanvasTakenOutOfAnotherIsDrawnAsARootAgain) {
  label->SetParent(canvas);
  // A frame must run while the canvas is nested, so that the later checks prove it left that
  // state.
  Frame();
  label->SetParent(nullptr);
  // One unit to the right moves the centre from 540 to about 706 pixels, while the width stays 2
  // units.
  label->GetTransform().SetPosition({1, 0, 0});
  const auto [width, centre] = DrawnQuad();
  EXPECT_NEAR(width, 2.0f * perUnit, 0.05f);
  ExpectNear(centre, Vector2{540 + perUnit, 960}, 0.05f);
}

}  // namespace
}  // namespace tw::test
