/*
 * Tests the SDL window host on an X11 display, and beside it the parts that need no window. The
 * parameterised test opens a window once for each GL dialect, draws a small island with an
 * interface over it for ten frames and checks the pixels read back. The rest cover the error text
 * when video cannot start, the step from window points to screen pixels, the mouse acting as a
 * pointer, and key names. The video driver is picked by an environment variable that the whole
 * process shares, so it is set before a window is opened.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/backend/sdl/sdl_window_host.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/render/gl_renderer.h"
#include "platform/sprite/png_writer.h"
#include "tests/platform/backend/frame_checks.h"
#include "tests/support/toy_island.h"

namespace tw {
namespace {

// The desktop dialect and, as with --gles, the phone's.
class SdlWindowDialect : public ::testing::TestWithParam<bool> {};

TEST_P(SdlWindowDialect, ShowsTheIslandAndTheInterfaceInARealWindow) {
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine;
  Scene& scene = engine.Scenes().CreateRunningScene("Test");
  WindowOptions options;
  options.gles = GetParam();
  SdlWindowHost window(engine, options);
  if (auto error = window.Open()) GTEST_SKIP() << "no window can be opened here (run under xvfb-run): " << *error;
  EXPECT_EQ(Screen::Width(), window.DrawableWidth());
  EXPECT_EQ(Screen::Height(), window.DrawableHeight());
  // Portrait, as the phone: 540x960 points (more pixels on a high-density display).
  EXPECT_EQ(window.DrawableWidth() * 960, window.DrawableHeight() * 540);
  const bool esContext = window.Renderer()->DriverDescription().find("OpenGL ES") != std::string::npos;
  // Checked in both directions, so an ES context in the desktop run fails just as a desktop
  // context in the ES run does.
  EXPECT_EQ(esContext, GetParam()) << window.Renderer()->DriverDescription();

  const tidewater::fixtures::Island island = tidewater::fixtures::BuildIsland(scene);
  const framecheck::Layout colours = framecheck::Colours(island.palette);
  // The window keeps this builder and it captures by reference, so colours must live until the
  // last frame has been drawn.
  window.SetUiBuilder(
      [&](UiDrawList& ui) { framecheck::BuildUi(ui, window.DrawableWidth(), window.DrawableHeight(), colours); });
  for (int i = 0; i < 10; ++i) {
    window.PumpEvents();
    window.Frame(1.0f / 60);
  }
  Image frame;
  ASSERT_TRUE(window.ReadPixels(frame));
  EXPECT_EQ(frame.width, window.DrawableWidth());
  // One file for each dialect, so the second run does not overwrite the picture of the first.
  EXPECT_TRUE(WritePng(frame, GetParam() ? "/tmp/tidewater_window_gles.png" : "/tmp/tidewater_window.png"));
  framecheck::ExpectIslandFrame(frame, island.palette);
}

// The names replace gtest's numbering: false runs as Gl33 and true as Gles30.
INSTANTIATE_TEST_SUITE_P(Dialects, SdlWindowDialect, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Gles30" : "Gl33"; });

TEST(SdlWindow, ReportsWhyItCannotOpenWithoutADisplay) {
  // SDL knows no driver of this name, so starting video fails whether or not the machine has a
  // display.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  Engine engine;
  SdlWindowHost window(engine);
  const auto error = window.Open();
  ASSERT_TRUE(error.has_value());
  EXPECT_NE(error->find("SDL video"), std::string::npos) << *error;
  EXPECT_FALSE(window.IsOpen());
  // The variable outlasts this test, so a real driver is named again for whatever runs next in the
  // process.
  setenv("SDL_VIDEODRIVER", "x11", 1);
}

TEST(SdlWindow, MousePositionsBecomeScreenPixelsFromTheBottomLeft) {
  struct Case {
    Vector2 window;
    int ww, wh, dw, dh;
    Vector2 screen;
  };
  // Scaling and flipping happen together. In the third row x is 100 * 1080 / 540 = 200 and y is
  // 1920 - 200 * 1920 / 960 = 1520. The last row scales by 1.5, which a conversion that only knew
  // whole factors would miss.
  const Case cases[] = {
      {{0, 0}, 540, 960, 540, 960, {0, 960}},           // top-left corner
      {{540, 960}, 540, 960, 540, 960, {540, 0}},       // bottom-right corner
      {{100, 200}, 540, 960, 1080, 1920, {200, 1520}},  // a high-density display doubles points
      {{270, 480}, 540, 960, 810, 1440, {405, 720}},
  };
  for (const Case& c : cases) {
    const Vector2 s = SdlWindowHost::WindowToScreen(c.window, c.ww, c.wh, c.dw, c.dh);
    EXPECT_FLOAT_EQ(s.x, c.screen.x);
    EXPECT_FLOAT_EQ(s.y, c.screen.y);
  }
}

TEST(SdlWindow, TheMouseActsAsOneFinger) {
  // The mouse writes to the running engine's input state, so an engine must exist although nothing
  // below names it.
  Engine engine;
  MouseAsTouch mouse;
  mouse.SetSizes(540, 960, 1080, 1920);
  mouse.Motion({10, 10});         // hovering is no touch
  mouse.Button(false, {10, 10});  // a release without its press (the press went to another window)
  EXPECT_TRUE(Input::PointerEvents().empty());
  mouse.Button(true, {100, 900});
  mouse.Button(true, {100, 900});  // a second press while held changes nothing
  mouse.Motion({120, 880});
  mouse.Button(false, {130, 870});
  const auto& events = Input::PointerEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, PointerEvent::Type::Down);
  // Twice as many pixels as points: 100 * 2 = 200, and 1920 - 900 * 2 = 120 from the bottom.
  EXPECT_EQ(events[0].position, Vector2(200, 120));
  EXPECT_EQ(events[1].type, PointerEvent::Type::Move);
  EXPECT_EQ(events[1].position, Vector2(240, 160));
  EXPECT_EQ(events[2].type, PointerEvent::Type::Up);
  EXPECT_FALSE(Input::PointerHeld());
  // Drops the three events checked above, so the count below starts from zero.
  Input::EndFrame();
  // Losing the focus mid-drag ends the touch where it was.
  mouse.Button(true, {10, 20});
  mouse.Motion({30, 40});
  mouse.Cancel();
  // With nothing held any more, a second cancel adds no event and the count stays at three.
  mouse.Cancel();
  ASSERT_EQ(Input::PointerEvents().size(), 3u);
  EXPECT_EQ(Input::PointerEvents()[2].type, PointerEvent::Type::Up);
  // Cancel is given no position, so the Up lands on the last motion: 30 * 2 = 60 and 1920 - 40 * 2
  // = 1840.
  EXPECT_EQ(Input::PointerEvents()[2].position, Vector2(60, 1840));
  EXPECT_FALSE(mouse.Held());
}

TEST(SdlWindow, KeysGetTheNamesInputUses) {
  struct Case {
    int code;
    const char* name;
  };
  // SDL's key codes are the characters themselves for printable keys; others carry a scancode bit.
  const Case cases[] = {{'a', "a"},
                        {'z', "z"},
                        {'0', "0"},
                        {'7', "7"},
                        {27, "escape"},
                        {' ', "space"},
                        {'\r', "return"},
                        {'\t', "tab"},
                        {(1 << 30) | 80, "left"},
                        {(1 << 30) | 79, "right"},
                        {(1 << 30) | 82, "up"},
                        {(1 << 30) | 81, "down"},
                        {(1 << 30) | 58, "f1"},
                        {(1 << 30) | 69, "f12"}};
  // The scancodes of F1 to F12 run from 58 to 69 without a gap, so the two ends in the table pin
  // the whole range.
  for (const Case& c : cases) EXPECT_EQ(SdlWindowHost::KeyName(c.code), c.name) << c.code;
}

}  // namespace
}  // namespace tw
