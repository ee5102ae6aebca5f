/*
 * Draws frames through a HeadlessHost with an offscreen GL context and compares chosen pixels of
 * the screenshots with colours known beforehand. A test hands the host a factory, steps it so that
 * there is a scene or an interface to draw, and asks for a screenshot, which carries either an
 * image or an error. Where the first attempt gives an error, the drawing tests skip; once one
 * screenshot has worked, a later failure is a real one. The error tests at the end need no GL: one
 * has no factory, the other a factory that refuses.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/sdl_offscreen_gl.h"
#include "platform/log/log.h"
#include "platform/sprite/png_writer.h"
#include "tests/platform/backend/frame_checks.h"
#include "tests/support/toy_island.h"

namespace tw {
namespace {

// Desktop GL 3.3 core and GLES 3.0 (the phone's dialect) draw the same frame from one shader source.
class OffscreenScreenshot : public ::testing::TestWithParam<bool> {};

TEST_P(OffscreenScreenshot, DrawsTheIslandAndTheInterfaceWithoutAWindow) {
  const bool gles = GetParam();
  // SDL reads these when it starts its video and audio, so they are set before the factory is
  // first used.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  {
    // The factory falls back to the other dialect only when the asked one cannot be had.
    std::string error;
    // This context only answers which dialect is to be had. It ends with the block, before the
    // host makes its own.
    auto context = SdlOffscreenGlFactory(gles).CreateOffscreen(error);
    if (!context) GTEST_SKIP() << "no offscreen GL here: " << error;
    EXPECT_EQ(context->Dialect(), gles ? GlDialect::Es30 : GlDialect::Desktop33);
  }
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  HeadlessHost host(engine);
  const tidewater::fixtures::Island island = tidewater::fixtures::BuildIsland(scene);
  const framecheck::Layout colours = framecheck::Colours(island.palette);
  host.SetUiBuilder([&](UiDrawList& ui) { framecheck::BuildUi(ui, host.Width(), host.Height(), colours); });
  host.SetGlContextFactory(std::make_unique<SdlOffscreenGlFactory>(gles));
  host.Advance(0.5);

  ScreenshotResult shot = host.Screenshot();
  if (!shot.Ok()) GTEST_SKIP() << "no offscreen GL here: " << shot.error;
  ASSERT_EQ(shot.image.width, 1080);
  ASSERT_EQ(shot.image.height, 1920);
  // A name for each dialect, so that the second run does not overwrite the first one's picture.
  EXPECT_TRUE(WritePng(shot.image, gles ? "/tmp/tidewater_offscreen_gles.png" : "/tmp/tidewater_offscreen.png"));
  framecheck::ExpectIslandFrame(shot.image, island.palette);

  // The camera's maths and the GL frame agree: what WorldToScreenPoint puts somewhere is drawn there.
  Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  // Projects a world position to pixels of the 1080 by 1920 screen and divides by that size, since
  // At takes fractions. No step may come between the screenshot and these calls, or the camera and
  // objects could differ from those in the image.
  auto pixelOver = [&](const char* path, Vector3 offset) {
    const Vector3 screen = camera->WorldToScreenPoint(scene.Find(path)->GetTransform().Position() + offset);
    return framecheck::At(shot.image, screen.x / 1080, screen.y / 1920);
  };
  // Channels are compared with each other rather than with a fixed colour, so shading may change
  // the brightness.
  const Color pond = pixelOver("Island/Pond/Water", {0, 0.05f, 0});
  EXPECT_TRUE(pond.b > pond.r + 0.3f) << "pond water under its projected centre";
  const Color roof = pixelOver("Island/Hut/Roof", {0, 0.4f, 0});
  EXPECT_TRUE(roof.r > roof.g + 0.2f && roof.r > roof.b + 0.2f) << "the roof under its projected middle";

  // A later frame: the same context, and the waves have moved.
  host.Advance(1.0);
  ScreenshotResult later = host.Screenshot();
  ASSERT_TRUE(later.Ok()) << later.error;
  EXPECT_NE(later.image.rgba, shot.image.rgba);
}

INSTANTIATE_TEST_SUITE_P(Dialects, OffscreenScreenshot, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gles30" : "Gl33"; });

// Fills a texture of two texels side by side. The version is raised after the bytes are written:
// it tells the renderer that its uploaded copy is old, and without it the second screenshot below
// could still show the first colours.
void SetTexels(TextureSource& texture, Color left, Color right) {
  const Color colours[2] = {left, right};
  for (int x = 0; x < 2; ++x) {
    uint8_t* p = texture.image.Pixel(x, 0);
    const Color c = colours[x];
    p[0] = static_cast<uint8_t>(c.r * 255);
    p[1] = static_cast<uint8_t>(c.g * 255);
    p[2] = static_cast<uint8_t>(c.b * 255);
    p[3] = 255;
  }
  ++texture.version;
}

// On this 200 by 100 screen the fractions checked are easy to place: x 0.25 is pixel 50 in the
// left texel, 0.6 is 120 in the right one, 0.9 is 180 and past the clip edge at 150, and (0.1,
// 0.2) is (20, 20), the middle of the white square.
TEST(OffscreenInterface, TexturesFollowTheirVersionAndClipRectsCutBatches) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  Engine engine;
  HeadlessHost host(engine, 200, 100);
  host.SetGlContextFactory(std::make_unique<SdlOffscreenGlFactory>());
  TextureSource texture;
  texture.image = Image(2, 1);
  // Nearest texel only. Linear filtering would mix about 30% red into the green at x 0.6.
  texture.linearFilter = false;
  SetTexels(texture, Color(1, 0, 0), Color(0, 1, 0));
  host.SetUiBuilder([&](UiDrawList& ui) {
    // The whole screen, its right quarter clipped away; a half-transparent white square on top.
    const Vector2 full[4] = {{0, 0}, {200, 0}, {200, 100}, {0, 100}};
    ui.AddQuad(&texture, full, {0, 0}, {1, 1}, Color::White(), UiClipRect{0, 0, 150, 100});
    const Vector2 square[4] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
    ui.AddQuad(nullptr, square, {0, 0}, {1, 1}, Color(1, 1, 1, 0.5f));
  });
  host.Step();
  ScreenshotResult shot = host.Screenshot();
  if (!shot.Ok()) GTEST_SKIP() << "no offscreen GL here: " << shot.error;
  // The scene has no camera, so the background is the clear colour of a default view.
  const Color sky = CameraView{}.clearColor;
  EXPECT_TRUE(framecheck::Near(framecheck::At(shot.image, 0.25f, 0.5f), Color(1, 0, 0)));
  EXPECT_TRUE(framecheck::Near(framecheck::At(shot.image, 0.6f, 0.5f), Color(0, 1, 0)));
  EXPECT_TRUE(framecheck::Near(framecheck::At(shot.image, 0.9f, 0.5f), sky)) << "outside the clip rect";
  // Half white over red leaves green and blue at 0.5, which is no whole byte: the tolerance takes
  // 127 as well as 128.
  EXPECT_TRUE(framecheck::Near(framecheck::At(shot.image, 0.1f, 0.2f), Color(1, 0.5f, 0.5f), 3.0f / 255))
      << "white at half opacity over red";

  // The host is not stepped before the next screenshot, so the texture is all that changed.
  SetTexels(texture, Color(0, 0, 1), Color(0, 0, 1));
  shot = host.Screenshot();
  ASSERT_TRUE(shot.Ok()) << shot.error;
  EXPECT_TRUE(framecheck::Near(framecheck::At(shot.image, 0.25f, 0.5f), Color(0, 0, 1))) << "re-uploaded";
}

TEST(OffscreenScreenshotErrors, WithoutAFactoryTheAnswerSaysThereIsNoGl) {
  LogCapture log;
  Engine engine;
  HeadlessHost host(engine);
  const ScreenshotResult shot = host.Screenshot();
  EXPECT_FALSE(shot.Ok());
  EXPECT_NE(shot.error.find("no GL"), std::string::npos) << shot.error;
  // A value here is the error text, so has_value means that saving failed, for the same reason as
  // the screenshot.
  const auto saved = host.SaveScreenshot("/tmp/never-written.png");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ(*saved, shot.error);
}

// A factory that cannot make a context: the host reports its reason and does not ask again.
class RefusingFactory final : public GlContextFactory {
 public:
  explicit RefusingFactory(int& calls) : calls_(calls) {}
  std::unique_ptr<GlContext> CreateOffscreen(std::string& error) override {
    ++calls_;
    error = "EGL display unavailable";
    return nullptr;
  }

 private:
  // A reference to the test's own counter, because the host takes ownership of the factory. The
  // counter must outlive the factory's last call.
  int& calls_;
};

TEST(OffscreenScreenshotErrors, AFailedContextIsReportedOnceAndRemembered) {
  Engine engine;
  HeadlessHost host(engine);
  int calls = 0;
  host.SetGlContextFactory(std::make_unique<RefusingFactory>(calls));
  LogCapture log;
  for (int i = 0; i < 3; ++i) {
    const ScreenshotResult shot = host.Screenshot();
    EXPECT_NE(shot.error.find("EGL display unavailable"), std::string::npos) << shot.error;
  }
  // Three requests all return the reason, but the factory is asked once and one line is logged, so
  // a caller that keeps trying does not flood the log.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
}  // namespace tw
