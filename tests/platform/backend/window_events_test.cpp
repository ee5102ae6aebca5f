/*
 * Feeds hand-built SDL events to a real but hidden window host and checks what the game sees of
 * them: pointers, keys, focus changes, save requests, suspension and placement. Each test opens
 * the host through the fixture, queues events with Push and hands them over with Pump. Pump ends
 * the input frame before it takes the events in, so the pointer events and key presses read
 * afterwards come from that pump alone. The host must be open before the first Push, and where it
 * cannot open the test is skipped.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/backend/sdl/sdl_window_host.h"
#include "platform/input/input.h"

namespace tw {
namespace {

// A hidden window on SDL's offscreen driver, fed events as the desktop or the phone would send
// them. Needs no display.
class WindowEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SDL reads these variables when its video and audio parts start, so they must be set before
    // Open. The 1 replaces a value the shell may already have set.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  void TearDown() override { host.reset(); }
  // False (the test is skipped) where no GL context can be had.
  bool Open(WindowOptions options = {}) {
    // Set after the caller's options arrive, so a test can choose a placement but cannot make the
    // window visible.
    options.hidden = true;
    options.vsync = false;
    host = std::make_unique<SdlWindowHost>(engine, options);
    // Open gives back an error text or nothing. Nothing becomes the empty string, which counts as
    // success below.
    error = host->Open().value_or("");
    return error.empty();
  }
  // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a negative
  // number on failure, so comparing with 1 catches both.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
  void Pump() {
    Input::EndFrame();
    host->PumpEvents();
  }
  // SDL gives finger positions as fractions of the window from 0 to 1, with y counting down from
  // the top.
  static SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event Key(SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = code;
    e.key.keysym.mod = modifiers;
    return e;
  }
  static SDL_Event WindowEvent(SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
  }
  static SDL_Event App(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }

  // Declared before host, so it is built first and destroyed last; the host is constructed on it.
  Engine engine;
  std::unique_ptr<SdlWindowHost> host;
  std::string error;
};

// A macro because GTEST_SKIP returns from the function it stands in, which has to be the test body
// itself.
#define OPEN_OR_SKIP(...) \
  if (!Open(__VA_ARGS__)) GTEST_SKIP() << "no hidden window here: " << error

TEST_F(WindowEventsTest, FingersBecomePointersAndTouchIsNotCountedTwice) {
  OPEN_OR_SKIP();
  const float w = static_cast<float>(host->DrawableWidth()), h = static_cast<float>(host->DrawableHeight());
  Push(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
  // The same touch as SDL also reports it through the mouse, and a touch it made up from a mouse.
  SDL_Event mouse{};
  mouse.type = SDL_MOUSEBUTTONDOWN;
  mouse.button.which = SDL_TOUCH_MOUSEID;
  mouse.button.button = SDL_BUTTON_LEFT;
  mouse.button.x = 10;
  mouse.button.y = 10;
  Push(mouse);
  Push(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  Push(Finger(SDL_FINGERDOWN, 78, 0.9f, 0.1f));
  Push(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
  Pump();
  const auto& events = Input::PointerEvents();
  // Five events went in. The press marked as made from a touch and the touch marked as made from a
  // mouse are dropped, which leaves down 77, down 78 and move 77 in the order they were queued.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].type, PointerEvent::Type::Down);
  EXPECT_EQ(events[0].pointerId, 0) << "the first finger is pointer 0, as the mouse is";
  EXPECT_FLOAT_EQ(events[0].position.x, 0.25f * w);
  // 0.75 of the height from the top is 1 - 0.75 = 0.25 of it from the bottom.
  EXPECT_FLOAT_EQ(events[0].position.y, 0.25f * h) << "from the bottom, in screen pixels";
  EXPECT_EQ(events[1].type, PointerEvent::Type::Down);
  EXPECT_EQ(events[1].pointerId, 1);
  EXPECT_EQ(events[2].type, PointerEvent::Type::Move);
  EXPECT_EQ(events[2].pointerId, 0);
  EXPECT_FLOAT_EQ(events[2].position.x, 0.5f * w);

  // Lifted, the first finger frees pointer 0 for the next one; the second keeps its id.
  Push(Finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
  Push(Finger(SDL_FINGERDOWN, 79, 0.1f, 0.1f));
  Push(Finger(SDL_FINGERMOTION, 78, 0.8f, 0.2f));
  Pump();
  ASSERT_EQ(Input::PointerEvents().size(), 3u);
  EXPECT_EQ(Input::PointerEvents()[0].type, PointerEvent::Type::Up);
  EXPECT_EQ(Input::PointerEvents()[0].pointerId, 0);
  EXPECT_EQ(Input::PointerEvents()[1].pointerId, 0);
  EXPECT_EQ(Input::PointerEvents()[2].pointerId, 1);

  // Losing the focus lifts every finger still down.
  Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
  Pump();
  // Fingers 78 and 79 are still down here, hence two; 77 was lifted before.
  ASSERT_EQ(Input::PointerEvents().size(), 2u);
  for (const PointerEvent& e : Input::PointerEvents()) EXPECT_EQ(e.type, PointerEvent::Type::Up);
}

TEST_F(WindowEventsTest, F11AndAltEnterSwitchFullscreenAndGoNoFurther) {
  OPEN_OR_SKIP();
  ASSERT_FALSE(host->IsFullscreen());
  const WindowPlacement windowed = host->Placement();
  Push(Key(SDLK_F11));
  Pump();
  EXPECT_TRUE(host->IsFullscreen());
  EXPECT_TRUE(host->Placement().fullscreen);
  // The host uses up the key that switches the mode, so the game does not see it pressed.
  EXPECT_FALSE(Input::GetKeyDown("f11"));
  Push(Key(SDLK_RETURN, KMOD_LALT));
  Pump();
  EXPECT_FALSE(host->IsFullscreen());
  EXPECT_FALSE(Input::GetKeyDown("return"));
  Pump();  // the desktop's resize events for both switches
  EXPECT_EQ(host->Placement(), windowed) << "back where it was, not at the display's size";
  Push(Key(SDLK_RETURN));
  Push(Key(SDLK_AC_BACK));
  Pump();
  EXPECT_FALSE(host->IsFullscreen()) << "Enter alone is only a key";
  EXPECT_TRUE(Input::GetKeyDown("return"));
  EXPECT_TRUE(Input::GetKeyDown("back")) << "Android's Back key";
}

TEST_F(WindowEventsTest, LifecycleEventsSaveAndBackgroundingSuspends) {
  OPEN_OR_SKIP();
  std::vector<bool> focus;
  int saves = 0;
  host->SetOnFocusChanged([&](bool focused) { focus.push_back(focused); });
  host->SetOnSaveRequested([&] { ++saves; });

  Push(App(SDL_APP_WILLENTERBACKGROUND));
  Pump();
  EXPECT_EQ(focus, std::vector<bool>{false}) << "audio pauses and the game writes what waits";
  EXPECT_TRUE(host->Suspended());
  for (Uint32 type : {SDL_APP_DIDENTERBACKGROUND, SDL_APP_LOWMEMORY, SDL_APP_TERMINATING}) Push(App(type));
  Pump();
  // Three requests for three events: the earlier WILLENTERBACKGROUND reported lost focus but asked
  // for no save.
  EXPECT_EQ(saves, 3);
  Push(App(SDL_APP_DIDENTERFOREGROUND));
  Pump();
  // There is still one false in the list, so DIDENTERBACKGROUND did not report the same loss of
  // focus again.
  EXPECT_EQ(focus, (std::vector<bool>{false, true}));
  EXPECT_FALSE(host->Suspended());

  Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
  Pump();
  EXPECT_TRUE(host->Suspended()) << "no frames while minimised";
  Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
  Pump();
  EXPECT_FALSE(host->Suspended());
  Push(WindowEvent(SDL_WINDOWEVENT_HIDDEN));
  Pump();
  EXPECT_TRUE(host->Suspended());
  Push(WindowEvent(SDL_WINDOWEVENT_SHOWN));
  Pump();
  EXPECT_FALSE(host->Suspended());
}

TEST_F(WindowEventsTest, OpensWhereItWasLeftUnlessThatIsOffEveryDisplay) {
  WindowOptions options;
  options.placement = WindowPlacement{40, 30, 400, 600, false};
  OPEN_OR_SKIP(options);
  EXPECT_EQ(host->Placement(), (WindowPlacement{40, 30, 400, 600, false}));
  // Open builds the new host before the assignment frees the old one, so without this reset two
  // hosts would exist at once.
  host.reset();

  options.placement = WindowPlacement{9000, 9000, 400, 600, true};
  OPEN_OR_SKIP(options);
  SDL_Rect display{};
  ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
  const WindowPlacement placement = host->Placement();
  // The window is fullscreen by now, yet Placement reports the windowed rectangle. The unreachable
  // position took the saved 400x600 size with it.
  EXPECT_EQ(placement.width, 540) << "the default size";
  EXPECT_EQ(placement.height, 960);
  // On a display 1024 points wide that starts at 0 this is (1024 - 540) / 2 = 242.
  EXPECT_EQ(placement.x, display.x + (display.w - 540) / 2) << "centred";
  EXPECT_TRUE(placement.fullscreen) << "fullscreen is still wanted";
  EXPECT_TRUE(host->IsFullscreen());
}

}  // namespace
}  // namespace tw
