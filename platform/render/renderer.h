#pragma once
// The renderer interface the backends drive, once per frame and in this order: BeginFrame, then
// DrawScene, DrawScreenEffect and DrawUi (each any number of times, drawn in call order), EndFrame,
// and optionally ReadPixels. Implementations: GlRenderer (GL 3.3 core or GLES 3.0) and
// NullRenderer (headless, null_renderer.h).

#include <string_view>

#include "platform/render/image.h"
#include "platform/render/scene_draw_list.h"
#include "platform/render/screen_effect.h"
#include "platform/render/ui_draw_list.h"

namespace tw {

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual std::string_view Name() const = 0;
  /// Starts a frame of `width` x `height` pixels cleared to `clearColor` (depth cleared too).
  virtual void BeginFrame(int width, int height, Color clearColor) = 0;
  /// Draws a gathered scene with its camera, depth-tested.
  virtual void DrawScene(const SceneDrawList& scene, const CameraView& camera) = 0;
  /// Passes everything drawn so far through a full-screen effect; true when it was applied. A
  /// renderer that cannot (no pixels, unknown kind, a program that failed) leaves the picture as it
  /// is. Without pixels there is nothing to change, so the default quietly declines.
  virtual bool DrawScreenEffect(const ScreenEffect& /*effect*/) { return false; }
  /// Draws interface triangles over everything drawn so far: screen pixels, origin bottom-left,
  /// alpha-blended, each batch scissored by its clip rect.
  virtual void DrawUi(const UiDrawList& ui) = 0;
  /// Finishes the frame's drawing (the caller presents it, if there is a window).
  virtual void EndFrame() = 0;
  /// The last finished frame as RGBA rows from the top; false when nothing can be read back.
  [[nodiscard]] virtual bool ReadPixels(Image& out) = 0;
};

}  // namespace tw
