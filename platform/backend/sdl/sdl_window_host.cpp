#include "platform/backend/sdl/sdl_window_host.h"

#include <string>
#include <algorithm>
#include <cctype>

#include "platform/backend/sdl/sdl_gl.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/ui_system.h"

namespace tw {

struct SdlWindowHost::Window {
  sdl::GlWindow gl;
  bool videoStarted = false;
  ~Window() {
    sdl::DestroyGlWindow(gl);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

SdlWindowHost::SdlWindowHost(Engine& engine, WindowOptions options) : engine_(engine), options_(std::move(options)) {
  // Made now, so the interface builds its draw list from the first frame on.
  UiSystem::Find();
}

SdlWindowHost::~SdlWindowHost() {
  // GL objects go while their context is still current, then the window and video.
  if (window_ && window_->gl.context) SDL_GL_MakeCurrent(window_->gl.window, window_->gl.context);
  renderer_.reset();
  window_.reset();
}

std::optional<std::string> SdlWindowHost::Open() {
  if (renderer_) return std::nullopt;
  auto window = std::make_unique<Window>();
  std::string error;
  if (!sdl::InitVideo(nullptr, error)) return error;
  window->videoStarted = true;
  // With no display SDL falls back to drivers that show nothing; a window nobody can see would
  // run forever, so that counts as "no display" unless a hidden window was asked for.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!options_.hidden && (driver == "offscreen" || driver == "dummy")) {
    return "no display to show a window on (SDL video driver '" + driver + "')";
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  window->gl = sdl::CreateGlWindow(options_.title.c_str(), options_.width, options_.height, flags, options_.gles, error);
  if (!window->gl.context) return error;
  vsyncActive_ = options_.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (options_.vsync && !vsyncActive_) Log::Info("window: no vsync here (", SDL_GetError(), "); pacing frames at 60 a second");
  if (!options_.vsync) SDL_GL_SetSwapInterval(0);
  GlRenderer::Options ro;
  ro.dialect = window->gl.dialect;
  auto renderer = GlRenderer::Create(sdl::Loader(), ro, error);
  if (!renderer) return "GL renderer unavailable: " + error;
  Log::Info("window: ", renderer->DriverDescription());
  window_ = std::move(window);
  renderer_ = std::move(renderer);
  UpdateSizes();
  return std::nullopt;
}

void SdlWindowHost::UpdateSizes() {
  SDL_GetWindowSize(window_->gl.window, &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(window_->gl.window, &drawableWidth_, &drawableHeight_);
  Screen::SetSize(drawableWidth_, drawableHeight_);
  mouse_.SetSizes(windowWidth_, windowHeight_, drawableWidth_, drawableHeight_);
}

void MouseAsTouch::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  windowWidth_ = windowWidth;
  windowHeight_ = windowHeight;
  drawableWidth_ = drawableWidth;
  drawableHeight_ = drawableHeight;
}

Vector2 MouseAsTouch::ToScreen(Vector2 p) const {
  return SdlWindowHost::WindowToScreen(p, windowWidth_, windowHeight_, drawableWidth_, drawableHeight_);
}

void MouseAsTouch::Button(bool down, Vector2 windowPoint) {
  if (down == held_) return;
  held_ = down;
  last_ = ToScreen(windowPoint);
  Input::PushPointer({down ? PointerEvent::Type::Down : PointerEvent::Type::Up, 0, last_});
}

void MouseAsTouch::Motion(Vector2 windowPoint) {
  if (!held_) return;
  last_ = ToScreen(windowPoint);
  Input::PushPointer({PointerEvent::Type::Move, 0, last_});
}

void MouseAsTouch::Cancel() {
  if (!held_) return;
  held_ = false;
  Input::PushPointer({PointerEvent::Type::Up, 0, last_});
}

Vector2 SdlWindowHost::WindowToScreen(Vector2 p, int windowWidth, int windowHeight, int drawableWidth,
                                      int drawableHeight) {
  const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
  const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
  return {p.x * sx, static_cast<float>(drawableHeight) - p.y * sy};
}

std::string SdlWindowHost::KeyName(int code) {
  if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
  switch (code) {
    case SDLK_ESCAPE: return "escape";
    case SDLK_SPACE: return "space";
    case SDLK_RETURN: return "return";
    case SDLK_TAB: return "tab";
    case SDLK_BACKSPACE: return "backspace";
    case SDLK_LEFT: return "left";
    case SDLK_RIGHT: return "right";
    case SDLK_UP: return "up";
    case SDLK_DOWN: return "down";
    default: break;
  }
  if (code >= SDLK_F1 && code <= SDLK_F12) return "f" + std::to_string(code - SDLK_F1 + 1);
  std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

bool SdlWindowHost::PumpEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (!closeNotified_ && onCloseRequested_) onCloseRequested_();
        closeNotified_ = true;
        quitting_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) UpdateSizes();
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          mouse_.Cancel();
          if (onFocusChanged_) onFocusChanged_(false);
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && onFocusChanged_) onFocusChanged_(true);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          mouse_.Button(e.type == SDL_MOUSEBUTTONDOWN, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        }
        break;
      case SDL_MOUSEMOTION:
        mouse_.Motion({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat) Input::PressKey(KeyName(e.key.keysym.sym));
        break;
      case SDL_KEYUP:
        Input::ReleaseKey(KeyName(e.key.keysym.sym));
        break;
      default:
        break;
    }
  }
  return !quitting_;
}

void SdlWindowHost::Frame(float seconds) {
  if (!renderer_) {
    Log::Warning("window: Frame before Open");
    return;
  }
  Screen::SetSize(drawableWidth_, drawableHeight_);
  engine_.Frame(seconds);
  ui_.Clear();
  if (uiBuilder_) uiBuilder_(ui_);
  SDL_GL_MakeCurrent(window_->gl.window, window_->gl.context);
  composer_.Render(*renderer_, drawableWidth_, drawableHeight_, &ui_);
  SDL_GL_SwapWindow(window_->gl.window);
  drewFrame_ = true;
  Input::EndFrame();
}

void SdlWindowHost::Run() {
  if (!renderer_) {
    Log::Warning("window: Run before Open");
    return;
  }
  quitting_ = false;
  Uint64 last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  while (PumpEvents() && !quitting_) {
    const Uint64 now = SDL_GetPerformanceCounter();
    const auto seconds = static_cast<float>(static_cast<double>(now - last) / frequency);
    last = now;
    Frame(seconds);
    // Without vsync the loop would spin a core drawing frames nobody sees: rest until a 60th of
    // a second has passed since this frame began.
    if (!vsyncActive_) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
      const double rest = 1.0 / 60.0 - spent;
      SDL_Delay(rest > 0.001 ? static_cast<Uint32>(rest * 1000.0) : 1);
    }
  }
}

bool SdlWindowHost::ReadPixels(Image& out) {
  if (!renderer_ || !drewFrame_) return false;
  SDL_GL_MakeCurrent(window_->gl.window, window_->gl.context);
  return renderer_->ReadPixels(out);
}

}  // namespace tw
