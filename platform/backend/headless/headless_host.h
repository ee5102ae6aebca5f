#pragma once
// Drives an Engine without a window: fixed 1/60 s frames, scripted input, a screen of a chosen
// size (by default the 1080x1920 reference the driver's coordinates use), the interface's draw
// list built for the frames that are drawn, and screenshots through an offscreen GL context when a factory for one
// is given (the SDL backend has one); without GL a screenshot answers why it cannot be taken.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/backend/headless/frame_composer.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/gl_context.h"
#include "platform/render/renderer.h"

namespace tw {

class GlRenderer;

/// Fills extra interface triangles for the frame that has just run; they are drawn over the
/// interface system's own draw list.
using UiBuilder = std::function<void(UiDrawList&)>;

struct ScreenshotResult {
  Image image;
  std::string error;  // empty on success
  bool Ok() const { return error.empty(); }
};

class HeadlessHost {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;
  static constexpr int kReferenceWidth = 1080;
  static constexpr int kReferenceHeight = 1920;

  /// Sets tw::Screen to the given size and makes sure the interface system exists, so its draw
  /// list is there to draw; the engine must outlive the host.
  explicit HeadlessHost(Engine& engine, int width = kReferenceWidth, int height = kReferenceHeight);
  ~HeadlessHost();
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetScreenSize(int width, int height);

  /// One frame: the engine's, the interface's draw list, the optional per-frame renderer, then
  /// the frame's input is cleared and keys tapped for it are released.
  void Step();
  /// Whole frames until `seconds` have passed.
  void Advance(double seconds);

  /// Queues a pointer event (screen pixels, origin bottom-left) for the next Step.
  void Pointer(PointerEvent::Type type, Vector2 position, int pointerId = 0);
  /// Holds `key` down for the next Step only.
  void TapKey(const std::string& key);

  void SetUiBuilder(UiBuilder builder) { uiBuilder_ = std::move(builder); }
  /// The builder's triangles of the last Step (empty without a builder).
  const UiDrawList& Ui() const { return ui_; }
  /// A renderer that draws every Step (a NullRenderer keeps the camera maths exercised); nullptr
  /// stops it. The host does not own it.
  void SetFrameRenderer(Renderer* renderer) { frameRenderer_ = renderer; }
  const FrameComposer& Composer() const { return composer_; }

  /// Where screenshot contexts come from; without one, screenshots report that there is no GL.
  void SetGlContextFactory(std::unique_ptr<GlContextFactory> factory);
  /// Renders the current state (no engine step) offscreen and reads it back. The GL context is
  /// made on first use and kept; a failure to get one is remembered and answered again.
  [[nodiscard]] ScreenshotResult Screenshot();
  /// Screenshot() written as a PNG; the reason when it could not be.
  [[nodiscard]] std::optional<std::string> SaveScreenshot(const std::string& path);

 private:
  Engine& engine_;
  int width_, height_;
  UiDrawList ui_;
  UiBuilder uiBuilder_;
  Renderer* frameRenderer_ = nullptr;
  FrameComposer composer_;
  std::vector<std::string> tappedKeys_;
  std::unique_ptr<GlContextFactory> glFactory_;
  std::unique_ptr<GlContext> glContext_;
  std::unique_ptr<GlRenderer> glRenderer_;
  std::string glError_;
};

}  // namespace tw
