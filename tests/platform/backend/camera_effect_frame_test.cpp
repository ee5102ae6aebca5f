/*
 * Checks where camera effects fall in a frame and what they do to its pixels. A renderer that only
 * notes its calls shows the order of scene, effects and interface, and a null renderer shows that
 * an effect which cannot be drawn causes no log lines there. The GL tests then draw a darkening
 * circle offscreen, once for each shader dialect, and compare single pixels of the screenshot with
 * the colours the fixture set up. They skip when no offscreen context can be had.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend/headless/frame_composer.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_effect.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/log/log.h"
#include "platform/render/null_renderer.h"
#include "tests/platform/backend/frame_checks.h"

namespace tw {
namespace {

// Writes down the calls a frame makes, in order.
class RecordingRenderer final : public Renderer {
 public:
  std::string_view Name() const override { return "recording"; }
  void BeginFrame(int, int, Color) override { calls.push_back("begin"); }
  void DrawScene(const SceneDrawList&, const CameraView&) override { calls.push_back("scene"); }
  bool DrawScreenEffect(const ScreenEffect& effect) override {
    // std::to_string writes a float with six decimals, which is why the expected list holds
    // "1.000000".
    calls.push_back("effect " + effect.kind + " " + std::to_string(effect.Float("_Radius")));
    return true;
  }
  void DrawUi(const UiDrawList&) override {
    // Interface draws that follow one another count as one entry, so the test does not depend on
    // how many lists are drawn. Reading back() needs an earlier entry, which BeginFrame provides.
    if (calls.back() != "ui") calls.push_back("ui");
  }
  void EndFrame() override { calls.push_back("end"); }
  [[nodiscard]] bool ReadPixels(Image&) override { return false; }
  std::vector<std::string> calls;
};

// Returns the effect so that a caller can change it further, for example to disable it.
CameraEffect* AddEffect(GameObject& o, std::string kind, float radius) {
  auto* effect = o.AddComponent<CameraEffect>();
  effect->SetKind(std::move(kind));
  effect->SetFloat("_Radius", radius);
  return effect;
}

TEST(CameraEffectFrame, TheMainCamerasEnabledEffectsComeBetweenTheSceneAndTheInterface) {
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* main = scene.CreateObject("Main Camera");
  // The tag marks this camera as the main one. The other camera has none, so its effect must not
  // appear.
  main->SetTag("MainCamera");
  main->AddComponent<Camera>();
  AddEffect(*main, "First", 1);
  AddEffect(*main, "Off", 2)->SetEnabled(false);
  // An effect with an empty kind is left out just like the disabled one, so only "First" and
  // "Second" remain, in the order they were added.
  AddEffect(*main, "", 3);
  AddEffect(*main, "Second", 4);
  GameObject* other = scene.CreateObject("Other Camera");
  other->AddComponent<Camera>();
  AddEffect(*other, "NotShown", 5);
  engine.Frame();

  RecordingRenderer renderer;
  const UiDrawList overlay;
  FrameComposer().Render(renderer, 108, 192, &overlay);
  const std::vector<std::string> expected = {"begin", "scene", "effect First 1.000000", "effect Second 4.000000",
                                             "ui",    "end"};
  EXPECT_EQ(renderer.calls, expected);
}

TEST(CameraEffectFrame, WithoutPixelsAnEffectIsQuietlyLeftOut) {
  LogCapture log;
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  GameObject* main = scene.CreateObject("Main Camera");
  main->AddComponent<Camera>();
  AddEffect(*main, std::string(ScreenEffect::kDarkenOutsideCircle), 0.1f);
  HeadlessHost host(engine, 108, 192);
  NullRenderer renderer;
  host.SetFrameRenderer(&renderer);
  host.Advance(0.1);
  // 0.1 s at 60 frames a second is 6 frames, so the absence of log lines holds over several draws.
  EXPECT_EQ(renderer.Frames(), 6);
  EXPECT_TRUE(log.Lines().empty());
}

// A screen of one colour under a darkening circle, read back from an offscreen GL frame.
class CameraEffectGl : public ::testing::TestWithParam<bool> {
 protected:
  static constexpr int kWidth = 108, kHeight = 192;
  const Color background = Color::FromBytes(230, 200, 60);
  const Color panel = Color::FromBytes(40, 90, 220);

  void SetUp() override {
    // Both variables must be set before SDL starts, so they come ahead of the first step and the
    // GL context.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    GameObject* main = scene.CreateObject("Main Camera");
    main->SetTag("MainCamera");
    main->AddComponent<Camera>()->SetBackgroundColor(background);
    effect = main->AddComponent<CameraEffect>();
    effect->SetKind(std::string(ScreenEffect::kDarkenOutsideCircle));
    effect->SetFloat("_Center_X", 0.5f);
    effect->SetFloat("_Center_Y", 0.5f);
    effect->SetFloat("_Radius", 0.1f);
    // Brightness rises from the circle's edge inwards by _Sharp for each screen height. At 200 the
    // ramp is 1/200 of the height, about one pixel of 192, so the edge is nearly hard.
    effect->SetFloat("_Sharp", 200);
    // An interface panel in the bottom-left corner, which the effect must not darken.
    host.SetUiBuilder([this](UiDrawList& ui) { framecheck::AddRect(ui, 0, 0, 20, 20, panel); });
    host.SetGlContextFactory(std::make_unique<SdlOffscreenGlFactory>(GetParam()));
    host.Step();
  }
  // An empty image stands for a failed screenshot, and the tests take that as a reason to skip.
  Image Shot() {
    ScreenshotResult shot = host.Screenshot();
    return shot.Ok() ? shot.image : Image();
  }

  // Declared before the scene and the host, which both refer to it, and so destroyed after them.
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  HeadlessHost host{engine, kWidth, kHeight};
  CameraEffect* effect = nullptr;
};

TEST_P(CameraEffectGl, ASmallCircleBlackensTheCornersButNotTheCentreOrTheInterface) {
  const Image image = Shot();
  if (image.Empty()) GTEST_SKIP() << "no offscreen GL here";
  using framecheck::At;
  using framecheck::Near;
  EXPECT_TRUE(Near(At(image, 0.5f, 0.5f), background)) << "centre";
  // The bottom-left corner is missing here because the interface panel covers it.
  for (auto [fx, fy] : {std::pair{0.99f, 0.01f}, std::pair{0.01f, 0.99f}, std::pair{0.99f, 0.99f}}) {
    EXPECT_TRUE(Near(At(image, fx, fy), Color::Black(), 1.0f / 255)) << "corner " << fx << ", " << fy;
  }
  // This is pixel 5 across and 9 up, inside the panel of 20 by 20 pixels.
  EXPECT_TRUE(Near(At(image, 0.05f, 0.05f), panel)) << "the interface is drawn over the effect";
  // The radius is in screen heights: 0.08 of the height out is inside in either direction
  // (sideways that is 0.14 of this portrait screen's width), 0.12 out is dark.
  EXPECT_TRUE(Near(At(image, 0.5f, 0.58f), background)) << "inside, above";
  EXPECT_TRUE(Near(At(image, 0.5f + 0.08f * kHeight / kWidth, 0.5f), background)) << "inside, sideways";
  EXPECT_TRUE(Near(At(image, 0.5f, 0.62f), Color::Black(), 1.0f / 255)) << "outside, above";
  EXPECT_TRUE(Near(At(image, 0.5f + 0.12f * kHeight / kWidth, 0.5f), Color::Black(), 1.0f / 255))
      << "outside, sideways";

  // A soft edge shades the rim; moving the centre moves the clear spot.
  effect->SetFloat("_Sharp", 10);
  effect->SetFloat("_Center_X", 0.3f);
  effect->SetFloat("_Center_Y", 0.7f);
  effect->SetFloat("_Radius", 0.15f);
  // No step runs in between: the screenshot itself must pick up the new values.
  const Image soft = Shot();
  ASSERT_FALSE(soft.Empty());
  EXPECT_TRUE(Near(At(soft, 0.3f, 0.7f), background)) << "the new centre";
  // Sideways 0.2 of the width is 0.11 heights, and with 0.2 heights down the distance is about
  // 0.23, well outside the radius of 0.15.
  EXPECT_TRUE(Near(At(soft, 0.5f, 0.5f), Color::Black(), 1.0f / 255)) << "the old centre";
  const Color rim = At(soft, 0.3f, 0.7f + 0.1f);  // 0.05 heights from the edge: half of 1/10
  // The ramp is steep here: half a pixel is 0.5/192 of the height and changes the brightness by
  // about 0.026, or 6 of red's 230. The check therefore needs more room than the flat areas do.
  EXPECT_NEAR(rim.r, background.r * 0.5f, 6.0f / 255);
  EXPECT_NEAR(rim.g, background.g * 0.5f, 6.0f / 255);
}

TEST_P(CameraEffectGl, AnEffectThatCannotBeDrawnLeavesThePictureAndSaysSoOnce) {
  LogCapture log;
  effect->SetKind("NoSuchEffect");
  // Three shots with the same unknown kind: the corner keeps the background each time, while the
  // log line may come only once.
  for (int i = 0; i < 3; ++i) {
    const Image image = Shot();
    if (image.Empty()) GTEST_SKIP() << "no offscreen GL here";
    EXPECT_TRUE(framecheck::Near(framecheck::At(image, 0.99f, 0.99f), background));
  }
  int lines = 0;
  // Counts only the lines that name the effect, so other messages logged during drawing do not
  // matter.
  for (const std::string& line : log.Lines()) lines += line.find("NoSuchEffect") != std::string::npos;
  EXPECT_EQ(lines, 1);

  effect->SetKind(std::string(ScreenEffect::kDarkenOutsideCircle));
  // Switching the effect off and on shows that the dark corner comes from the effect and that its
  // enabled state is read afresh for each shot.
  effect->SetEnabled(false);
  EXPECT_TRUE(framecheck::Near(framecheck::At(Shot(), 0.99f, 0.99f), background)) << "disabled";
  effect->SetEnabled(true);
  EXPECT_TRUE(framecheck::Near(framecheck::At(Shot(), 0.99f, 0.99f), Color::Black(), 1.0f / 255)) << "enabled";
}

// The parameter goes to the GL context factory, and the last argument turns it into a readable
// suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Dialects, CameraEffectGl, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gles30" : "Gl33"; });

}  // namespace
}  // namespace tw
