/*
 * Makes a GL context that shows nothing: the factory starts SDL video, opens a tiny hidden window
 * and hands it to a context object that owns it from then on. Each successful InitVideo is matched
 * by one SDL_QuitSubSystem, either on the failure path or in the context's destructor.
 */
#include "platform/backend/sdl/sdl_offscreen_gl.h"

#include "platform/backend/sdl/sdl_gl.h"

namespace tw {
namespace {

class SdlOffscreenContext final : public GlContext {
 public:
  explicit SdlOffscreenContext(sdl::GlWindow window) : window_(window) {}
  ~SdlOffscreenContext() override {
    // The window and its context need the video subsystem, so they go first.
    sdl::DestroyGlWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  GlDialect Dialect() const override { return window_.dialect; }
  GlProcLoader Loader() const override { return sdl::Loader(); }
  void MakeCurrent() override { SDL_GL_MakeCurrent(window_.window, window_.context); }

 private:
  sdl::GlWindow window_;
};

}  // namespace

std::unique_ptr<GlContext> SdlOffscreenGlFactory::CreateOffscreen(std::string& error) {
  if (!sdl::InitVideo("offscreen", error)) return nullptr;
  // Frames go to the renderer's own framebuffer, so the window itself can stay tiny and hidden.
  sdl::GlWindow window = sdl::CreateGlWindow("offscreen", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 16, 16,
                                             SDL_WINDOW_HIDDEN, gles_, error);
  if (!window.context) {
    // The driver's name has to be read before video is shut down below.
    error +=
        std::string(" [video driver: ") + (SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "none") + "]";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlOffscreenContext>(window);
}

}  // namespace tw
