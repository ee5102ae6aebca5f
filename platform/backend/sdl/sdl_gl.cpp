#include "platform/backend/sdl/sdl_gl.h"

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define TW_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TW_LEAK_CHECKED 1
#endif
#endif

#ifdef TW_LEAK_CHECKED
#include <dlfcn.h>
#include <link.h>

#include <string_view>
#include <vector>
#endif

namespace tw::sdl {
namespace {

#ifdef TW_LEAK_CHECKED
// Under LeakSanitizer only. SDL unloads the GL driver with the last context; the driver's globals
// then stop being looked at, so everything they still point to is reported as leaked, from a
// module no suppression can name. Keeping the driver's libraries mapped keeps the report true.
void KeepGlDriverMapped() {
  std::vector<std::string> loaded;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* names) {
        const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
        for (std::string_view part : {"libGL", "libEGL", "libglapi", "libgallium", "_dri.so", "libLLVM"}) {
          if (name.find(part) != std::string_view::npos) {
            static_cast<std::vector<std::string>*>(names)->emplace_back(name);
            break;
          }
        }
        return 0;
      },
      &loaded);
  // Not inside the walk, which holds the loader's lock. The handles are never closed on purpose.
  for (const std::string& name : loaded) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepGlDriverMapped() {}
#endif

}  // namespace

bool InitVideo(const char* defaultDriver, std::string& error) {
  if (defaultDriver && *defaultDriver && !SDL_WasInit(SDL_INIT_VIDEO) && !std::getenv("SDL_VIDEODRIVER")) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, defaultDriver);
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  return true;
}

namespace {

void RequestDialect(GlDialect dialect) {
  SDL_GL_ResetAttributes();
  if (dialect == GlDialect::Es30) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  } else {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The renderer draws into its own multisampled framebuffer, so the window needs neither depth
  // nor samples of its own.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

const char* DialectName(GlDialect d) { return d == GlDialect::Es30 ? "GLES 3.0" : "GL 3.3 core"; }

}  // namespace

GlWindow CreateGlWindow(const char* title, int x, int y, int width, int height, Uint32 flags, bool gles,
                        std::string& error) {
  const GlDialect order[2] = {gles ? GlDialect::Es30 : GlDialect::Desktop33,
                              gles ? GlDialect::Desktop33 : GlDialect::Es30};
  std::string reasons;
  for (GlDialect dialect : order) {
    RequestDialect(dialect);
    // A window is made per attempt: on some drivers the GL flavour is fixed when the window is.
    GlWindow w;
    w.window = SDL_CreateWindow(title, x, y, width, height, SDL_WINDOW_OPENGL | flags);
    if (!w.window) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return {};
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (w.context && SDL_GL_MakeCurrent(w.window, w.context) == 0) {
      KeepGlDriverMapped();
      w.dialect = dialect;
      return w;
    }
    reasons += std::string(reasons.empty() ? "" : "; ") + DialectName(dialect) + ": " + SDL_GetError();
    DestroyGlWindow(w);
  }
  error = "no GL context could be had (" + reasons + ")";
  return {};
}

void DestroyGlWindow(GlWindow& w) {
  if (w.context) SDL_GL_DeleteContext(w.context);
  if (w.window) SDL_DestroyWindow(w.window);
  w = {};
}

GlProcLoader Loader() {
  return [](const char* name) { return SDL_GL_GetProcAddress(name); };
}

}  // namespace tw::sdl
