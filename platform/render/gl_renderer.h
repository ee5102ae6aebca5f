#pragma once
// The OpenGL renderer: desktop GL 3.3 core or GLES 3.0 through one code path and one shader
// source (only the version line differs). Meshes are drawn instanced (per-instance model matrix
// and colour) under a sun with a soft hemispheric ambient, darkened by the occlusion baked into
// their vertices; water is waved in the vertex shader. At the High look quality the sun casts
// shadows on solid surfaces from a shadow map fitted to what the camera sees, and clouds drift
// across it; Low draws neither. The fog pales into a haze towards the horizon at both. Contact
// shadows (soft dark discs) and particles (soft round sprites and thin ribbons facing the camera)
// follow, blended after the transparent meshes; the interface is drawn over it alpha-blended. The
// 3D scene is drawn into a framebuffer at the render scale's fraction of the frame, multisampled
// at the High look (the Low look's first scene of a frame switches it to one sample), which is
// resolved and stretched into the frame's own single-sampled buffer at the first
// DrawUi or at EndFrame; the interface, and any scene or effect after it, is drawn there without
// multisampling (such a scene is depth-tested only against what follows the interface). EndFrame
// then shows the frame in the window unless the renderer is offscreen. All calls must come from
// the thread the GL context is current on.

#include <memory>
#include <string>

#include "platform/render/gl_context.h"
#include "platform/render/renderer.h"

namespace tw {

class GlRenderer final : public Renderer {
 public:
  struct Options {
    GlDialect dialect = GlDialect::Desktop33;
    /// When set, frames stay in the renderer's framebuffer (screenshots, benchmarks); otherwise
    /// EndFrame copies them to the window's framebuffer, ready for the backend to swap.
    bool offscreen = false;
    /// Multisampling of the High look's scene (clamped to what the driver offers; 1 for none).
    /// The Low look's scene is never multisampled.
    int samples = 4;
    /// The 3D scene is drawn at this fraction of the frame's size (each side) and stretched to
    /// fill it; the interface is always drawn at the full size. 0 or less means 1.
    float renderScale = 1;
    /// Frees the CPU pixels of releasable textures (image.h) once they are uploaded: for the one
    /// renderer of a window, which lives as long as those textures are drawn.
    bool releaseUploadedPixels = false;
  };

  /// A renderer for the current context, or nullptr with a one-line reason in `error` (a missing
  /// entry point, a shader that does not compile).
  static std::unique_ptr<GlRenderer> Create(const GlProcLoader& loader, const Options& options, std::string& error);
  /// The lines put before every shader source for `dialect`: the version and, for GLES, precision.
  static std::string ShaderPreamble(GlDialect dialect);

  ~GlRenderer() override;
  std::string_view Name() const override { return "gl"; }
  void BeginFrame(int width, int height, Color clearColor) override;
  void DrawScene(const SceneDrawList& scene, const CameraView& camera) override;
  /// Multiplies the frame so far by the effect (gl_screen_effects.h); logs once per kind that fails.
  bool DrawScreenEffect(const ScreenEffect& effect) override;
  void DrawUi(const UiDrawList& ui) override;
  void EndFrame() override;
  [[nodiscard]] bool ReadPixels(Image& out) override;
  /// Draw calls of the frame being drawn or last drawn, for benchmarks.
  struct DrawCounts {
    int scene = 0;
    int ui = 0;
    int shadow = 0;  // depth draws into the sun's shadow map
  };
  DrawCounts Draws() const;
  /// Waits until the GPU has finished every command (timing offscreen frames).
  void Finish();
  /// The driver's version and renderer strings, for logs.
  std::string DriverDescription() const;

 private:
  struct Impl;
  explicit GlRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tw
