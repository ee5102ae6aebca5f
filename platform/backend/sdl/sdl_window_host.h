#pragma once
// The desktop window: a resizable, high-DPI aware SDL window with a GL context (desktop GL 3.3
// core, or GLES 3.0 on request), vsync, the mouse and touch fingers acting as pointers and the
// keyboard as named keys. It runs the engine in real-time frames and draws each one with the GL
// renderer, paced so that it never spins (fewer frames when idle or unfocused). F11 and Alt+Enter
// switch desktop fullscreen; a minimised, hidden or backgrounded window draws nothing and sleeps
// until something happens.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/headless/frame_composer.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/backend/sdl/window_placement.h"
#include "platform/core/engine.h"
#include "platform/math/vector.h"

namespace tw {

class GlRenderer;

struct WindowOptions {
  std::string title = "Tidewater";
  int width = 540;  // window points; portrait like the phone it stands in for
  int height = 960;
  bool gles = false;  // ask for GLES 3.0 (the phone's dialect) instead of desktop GL 3.3
  bool vsync = true;
  /// The 3D scene's size as a fraction of the drawable's (GlRenderer::Options::renderScale).
  float renderScale = 1;
  bool hidden = false;  // tests draw into a window that never shows
  /// Where the last run left the window; unset opens width x height centred, as does a placement
  /// that lies off every display (one log line).
  std::optional<WindowPlacement> placement;
};

/// The mouse standing in for a finger: a left press, the drag while it is held and the release
/// become pointer 0's Down, Move and Up in screen pixels; hovering is not a touch and makes nothing.
class MouseAsTouch {
 public:
  /// Window size in points and drawable size in pixels, for the conversion.
  void SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
  /// A left button change at a window point (origin top-left). A release without its press is dropped.
  void Button(bool down, Vector2 windowPoint);
  void Motion(Vector2 windowPoint);
  /// Focus went away mid-drag: the touch ends where it was last seen, so nothing stays pressed.
  void Cancel();
  bool Held() const { return held_; }

 private:
  Vector2 ToScreen(Vector2 windowPoint) const;
  int windowWidth_ = 1, windowHeight_ = 1, drawableWidth_ = 1, drawableHeight_ = 1;
  bool held_ = false;
  Vector2 last_;
};

/// Touch fingers as pointers: each finger down takes the lowest pointer id no other finger holds
/// (the first finger is pointer 0, as the mouse is), keeps it until it is lifted, and its Down,
/// Move and Up arrive in screen pixels. At most kMaxFingers at once; more are ignored.
class FingersAsPointers {
 public:
  static constexpr int kMaxFingers = 10;

  void SetSizes(int drawableWidth, int drawableHeight);
  /// A finger change at a position normalised to the window (0..1, origin top-left).
  void Down(int64_t fingerId, Vector2 normalised);
  void Motion(int64_t fingerId, Vector2 normalised);
  void Up(int64_t fingerId, Vector2 normalised);
  /// Focus went away: every finger ends where it was last seen.
  void Cancel();
  int Count() const;

 private:
  struct Finger {
    bool down = false;
    int64_t id = 0;
    Vector2 last;
  };
  Vector2 ToScreen(Vector2 normalised) const;
  Finger* Find(int64_t fingerId);
  int drawableWidth_ = 1, drawableHeight_ = 1;
  std::array<Finger, kMaxFingers> fingers_{};  // the index is the pointer id
};

class SdlWindowHost {
 public:
  /// The engine must outlive the host. Nothing opens until Open().
  explicit SdlWindowHost(Engine& engine, WindowOptions options = {});
  ~SdlWindowHost();
  SdlWindowHost(const SdlWindowHost&) = delete;
  SdlWindowHost& operator=(const SdlWindowHost&) = delete;

  /// Opens the window, its GL context and the renderer, and sets tw::Screen to the drawable size;
  /// the reason when any of them cannot be had (no display, no GL 3.3 or GLES 3.0, ...).
  [[nodiscard]] std::optional<std::string> Open();
  bool IsOpen() const { return renderer_ != nullptr; }

  /// Extra interface triangles drawn over the interface system's own, rebuilt every frame.
  void SetUiBuilder(UiBuilder builder) { uiBuilder_ = std::move(builder); }
  /// Called with false when the window loses the keyboard focus (pause audio) and true when it
  /// regains it.
  void SetOnFocusChanged(std::function<void(bool focused)> callback) { onFocusChanged_ = std::move(callback); }
  /// Called once when the player closes the window, before the loop ends (save here).
  void SetOnCloseRequested(std::function<void()> callback) { onCloseRequested_ = std::move(callback); }
  /// Called when the system may end the process without asking (the app went to the background,
  /// is terminating or is low on memory): write whatever still waits. Going to the background
  /// also reports a focus loss first, and coming back a focus gain.
  void SetOnSaveRequested(std::function<void()> callback) { onSaveRequested_ = std::move(callback); }
  /// The window's picture in the title bar and task switcher, straight RGBA; kept and applied
  /// when the window opens. An empty image is ignored.
  void SetIcon(const Image& icon);

  /// Where the window is, or returns to when it leaves fullscreen or maximised: what the next
  /// run's WindowOptions::placement should be. Before Open(), the options' placement or size.
  WindowPlacement Placement() const;
  bool IsFullscreen() const { return fullscreen_; }
  /// Switches desktop fullscreen; without an open window only the wish is kept for Open().
  void SetFullscreen(bool fullscreen);
  /// Minimised, hidden by the desktop or sent to the background: no frames are drawn.
  bool Suspended() const { return minimized_ || hiddenByDesktop_ || inBackground_; }

  /// Feeds the window's pending events to tw::Input and the callbacks; false once closing.
  bool PumpEvents();
  /// One frame of `seconds`: the engine's, the interface, drawing, presenting, then the frame's
  /// input is cleared. Needs Open().
  void Frame(float seconds);
  /// Pumps events and runs real-time frames until the window is closed or Quit() is called.
  /// Frames are paced (FramePacer) at kFocusedFramesPerSecond, at kIdleFramesPerSecond once no
  /// key, mouse or finger has been used for kIdleAfterSeconds, and at kUnfocusedFramesPerSecond
  /// without the focus; between frames the loop sleeps in the event queue, so input wakes it.
  /// While suspended it only sleeps; no frame is ever longer than kMaxFrameSeconds, so coming
  /// back (or a stall) does not leap game time.
  void Run();
  static constexpr float kMaxFrameSeconds = 0.25f;
  static constexpr double kFocusedFramesPerSecond = 60;
  static constexpr double kIdleFramesPerSecond = 30;
  static constexpr double kIdleAfterSeconds = 10;
  static constexpr double kUnfocusedFramesPerSecond = 15;
  /// Ends Run() after the current frame (the close callback is not called).
  void Quit() { quitting_ = true; }

  /// The last drawn frame, rows from the top; false before the first frame.
  [[nodiscard]] bool ReadPixels(Image& out);
  int DrawableWidth() const { return drawableWidth_; }
  int DrawableHeight() const { return drawableHeight_; }
  GlRenderer* Renderer() const { return renderer_.get(); }

  /// A window position in points (origin top-left) as screen pixels (origin bottom-left).
  static Vector2 WindowToScreen(Vector2 windowPoint, int windowWidth, int windowHeight, int drawableWidth,
                                int drawableHeight);
  /// tw::Input's name for an SDL key code: "a".."z", "0".."9", "escape", "space", "return",
  /// "tab", "backspace", "left", "right", "up", "down", "f1".."f12", "back" (Android's Back key);
  /// else SDL's name in lower case.
  static std::string KeyName(int sdlKeycode);

 private:
  struct Window;
  void UpdateSizes();
  void WindowEvent(int event);
  void AppEvent(uint32_t type);
  /// F11 and Alt+Enter: true when the key was one of them (it then goes no further).
  bool FullscreenKey(int sdlKeycode, uint16_t modifiers);
  void RememberWindowedRect();
  void ApplyIcon();
  void CancelPointers();

  Engine& engine_;
  WindowOptions options_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<GlRenderer> renderer_;
  FrameComposer composer_;
  UiDrawList ui_;
  UiBuilder uiBuilder_;
  std::function<void(bool)> onFocusChanged_;
  std::function<void()> onCloseRequested_;
  std::function<void()> onSaveRequested_;
  Image icon_;
  WindowRect windowedRect_;
  bool fullscreen_ = false;
  bool minimized_ = false;
  bool hiddenByDesktop_ = false;
  bool inBackground_ = false;
  bool focused_ = true;
  int windowWidth_ = 0, windowHeight_ = 0, drawableWidth_ = 0, drawableHeight_ = 0;
  MouseAsTouch mouse_;
  FingersAsPointers fingers_;
  bool vsyncActive_ = false;
  bool quitting_ = false;
  bool closeNotified_ = false;
  bool drewFrame_ = false;
  bool inputSeen_ = false;  // a key, mouse or finger event since Run last looked
};

}  // namespace tw
