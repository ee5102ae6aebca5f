#pragma once
// Offscreen GL contexts for headless screenshots and benchmarks, made with SDL: with no video
// driver running yet it starts SDL's "offscreen" driver (an EGL context without any display),
// unless SDL_VIDEODRIVER names another; with one running it uses a hidden window of that driver.

#include "platform/render/gl_context.h"

namespace tw {

class SdlOffscreenGlFactory final : public GlContextFactory {
 public:
  /// `gles` asks for GLES 3.0 first instead of desktop GL 3.3 core.
  explicit SdlOffscreenGlFactory(bool gles = false) : gles_(gles) {}
  std::unique_ptr<GlContext> CreateOffscreen(std::string& error) override;

 private:
  bool gles_;
};

}  // namespace tw
