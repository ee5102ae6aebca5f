/*
 * Runs the engine one fixed frame at a time and draws on demand. Step produces the builder's
 * triangles in ui_, which both the frame renderer and a later Screenshot draw as the overlay. The
 * GL context and renderer are created by the first Screenshot and stay until the factory is
 * replaced or the host is destroyed.
 */
#include "platform/backend/headless/headless_host.h"

#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/sprite/png_writer.h"
#include "platform/ui/ui_system.h"

namespace tw {

HeadlessHost::HeadlessHost(Engine& engine, int width, int height) : engine_(engine), width_(width), height_(height) {
  SetScreenSize(width, height);
  UiSystem::Find();
}

HeadlessHost::~HeadlessHost() {
  // The renderer's GL objects belong to the context: drop them while it is still current.
  if (glContext_) glContext_->MakeCurrent();
  glRenderer_.reset();
  glContext_.reset();
}

void HeadlessHost::SetScreenSize(int width, int height) {
  // Zero or negative sizes become 1, so 0 x 1920 is held as 1 x 1920.
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
  Screen::SetSize(width_, height_);
}

void HeadlessHost::Step() {
  // The screen size is global state, so it is set again before each frame in case something else
  // changed it.
  Screen::SetSize(width_, height_);
  engine_.Frame(kFrame);
  ui_.Clear();
  if (uiBuilder_) uiBuilder_(ui_);
  if (frameRenderer_) composer_.Render(*frameRenderer_, width_, height_, &ui_);
  Input::EndFrame();
  // Released only after the engine's frame, so that frame sees the key held.
  for (const std::string& key : tappedKeys_) Input::ReleaseKey(key);
  tappedKeys_.clear();
}

void HeadlessHost::Advance(double seconds) {
  // Rounds to the nearest whole frame: 0.01 s is 0.6 of a frame and runs one, 0.005 s is 0.3 and
  // runs none.
  const auto frames = static_cast<int64_t>(seconds / kFrame + 0.5);
  for (int64_t i = 0; i < frames; ++i) Step();
}

void HeadlessHost::Pointer(PointerEvent::Type type, Vector2 position, int pointerId) {
  Input::PushPointer({type, pointerId, position});
}

void HeadlessHost::TapKey(const std::string& key) {
  Input::PressKey(key);
  tappedKeys_.push_back(key);
}

void HeadlessHost::SetGlContextFactory(std::unique_ptr<GlContextFactory> factory) {
  // Same order as in the destructor: the renderer goes first, with its context current. Clearing
  // the error lets the next Screenshot try again with the new factory.
  if (glContext_) glContext_->MakeCurrent();
  glRenderer_.reset();
  glContext_.reset();
  glError_.clear();
  glFactory_ = std::move(factory);
}

ScreenshotResult HeadlessHost::Screenshot() {
  ScreenshotResult result;
  if (!glRenderer_ && glError_.empty()) {
    if (!glFactory_) {
      glError_ = "no GL here: this run has no offscreen context (start it with a window backend that provides one)";
    } else if (std::string error; !(glContext_ = glFactory_->CreateOffscreen(error))) {
      glError_ = "no GL context: " + error;
    } else {
      GlRenderer::Options options;
      options.dialect = glContext_->Dialect();
      options.offscreen = true;
      if (!(glRenderer_ = GlRenderer::Create(glContext_->Loader(), options, error))) {
        glError_ = "GL renderer unavailable: " + error;
        // A context without a renderer is of no use, so it is dropped and only the error stays.
        glContext_.reset();
      }
    }
    if (!glError_.empty()) Log::Warning("screenshot: ", glError_);
  }
  if (!glRenderer_) {
    result.error = glError_;
    return result;
  }
  glContext_->MakeCurrent();
  Screen::SetSize(width_, height_);
  composer_.Render(*glRenderer_, width_, height_, &ui_);
  if (!glRenderer_->ReadPixels(result.image)) result.error = "the frame could not be read back";
  return result;
}

std::optional<std::string> HeadlessHost::SaveScreenshot(const std::string& path) {
  ScreenshotResult shot = Screenshot();
  if (!shot.Ok()) return shot.error;
  if (!WritePng(shot.image, path)) return "cannot write " + path;
  return std::nullopt;
}

}  // namespace tw
