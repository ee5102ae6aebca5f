#pragma once
// SDL's side of getting a GL context, shared by the window and the offscreen context. Only the
// SDL backend includes this header.

#include <SDL.h>

#include <string>

#include "platform/render/gl_context.h"

namespace tw::sdl {

/// Opens SDL's video subsystem (counted; pair with SDL_QuitSubSystem(SDL_INIT_VIDEO)). With a
/// non-empty `defaultDriver`, that driver is used unless SDL_VIDEODRIVER names another.
[[nodiscard]] bool InitVideo(const char* defaultDriver, std::string& error);

/// A window with a current GL context: desktop GL 3.3 core, or GLES 3.0 when `gles` is asked
/// for, trying the other one when the first cannot be had.
struct GlWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlDialect dialect = GlDialect::Desktop33;
};

/// Creates the window (`flags` are added to SDL_WINDOW_OPENGL) and its context; on failure both
/// are null and `error` says why.
/// `x` and `y` may be SDL_WINDOWPOS_CENTERED.
[[nodiscard]] GlWindow CreateGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags, bool gles,
                                      std::string& error);
void DestroyGlWindow(GlWindow& window);

/// SDL_GL_GetProcAddress as the renderer's loader.
GlProcLoader Loader();

}  // namespace tw::sdl
