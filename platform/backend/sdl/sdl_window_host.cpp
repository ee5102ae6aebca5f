/*
 * Runs the engine inside an SDL window. Open builds the window, GL context and renderer; Run then
 * alternates between pumping events and drawing frames, sleeping in SDL's event queue until the
 * next one is due. Mouse and finger events are converted to bottom-left screen pixels and pushed
 * to Input as pointers, keys go there by name, and window and app events update the flags that
 * decide whether and how fast frames are drawn. Each Frame steps the engine, draws, presents and
 * then clears the frame's input, so events must be pumped before it.
 */
#include "platform/backend/sdl/sdl_window_host.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/backend/sdl/frame_pacer.h"
#include "platform/backend/sdl/sdl_gl.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/log/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/ui_system.h"

namespace tw {

// Ties the window to its count on SDL's video subsystem. Open holds one locally until everything
// has worked, so each early return there releases exactly what had been started.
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

namespace {

// A display whose bounds cannot be read is left out, so a window saved there counts as lying off
// every display.
std::vector<WindowRect> DisplayBounds() {
  std::vector<WindowRect> displays;
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayBounds(i, &r) == 0) displays.push_back({r.x, r.y, r.w, r.h});
  }
  return displays;
}

}  // namespace

std::optional<std::string> SdlWindowHost::Open() {
  // Opening twice is harmless: the second call keeps the window and reports success.
  if (renderer_) return std::nullopt;
  auto window = std::make_unique<Window>();
  std::string error;
  if (!sdl::InitVideo(nullptr, error)) return error;
  // Set only after InitVideo succeeded, since the destructor gives back one count for it.
  window->videoStarted = true;
  // With no display SDL falls back to drivers that show nothing; a window nobody can see would
  // run forever, so that counts as "no display" unless a hidden window was asked for.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!options_.hidden && (driver == "offscreen" || driver == "dummy")) {
    return "no display to show a window on (SDL video driver '" + driver + "')";
  }
  // The centred position is a marker for SDL, not a coordinate; it is turned into real numbers
  // once the window exists.
  WindowRect rect{static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED), options_.width,
                  options_.height};
  if (const std::optional<WindowPlacement>& saved = options_.placement) {
    // Either source is enough: a SetFullscreen(true) made before opening, or the saved placement.
    fullscreen_ = fullscreen_ || saved->fullscreen;
    // A display that was unplugged since, or a smaller desktop, would leave the window where
    // nobody can reach it.
    if (OnSomeDisplay(saved->Rect(), DisplayBounds())) {
      rect = saved->Rect();
    } else {
      Log::Info("window: the saved place ", saved->x, ",", saved->y, " ", saved->width, "x", saved->height,
                " lies off every display; opening centred");
    }
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (fullscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window->gl =
      sdl::CreateGlWindow(options_.title.c_str(), rect.x, rect.y, rect.width, rect.height, flags, options_.gles, error);
  if (!window->gl.context) return error;
  // The swap interval belongs to the current context, which CreateGlWindow has just made current.
  // A refusal is no error: Run's pacing then sets the frame rate alone.
  vsyncActive_ = options_.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (options_.vsync && !vsyncActive_)
    Log::Info("window: no vsync here (", SDL_GetError(), "); pacing frames at 60 a second");
  if (!options_.vsync) SDL_GL_SetSwapInterval(0);
  GlRenderer::Options ro;
  ro.dialect = window->gl.dialect;
  ro.renderScale = options_.renderScale;
  ro.releaseUploadedPixels = true;
  auto renderer = GlRenderer::Create(sdl::Loader(), ro, error);
  if (!renderer) return "GL renderer unavailable: " + error;
  Log::Info("window: ", renderer->DriverDescription());
  // The members are filled only now, so a failed Open leaves the host without a window or renderer
  // and can be tried again.
  window_ = std::move(window);
  renderer_ = std::move(renderer);
  // Opened in fullscreen, the window returns to its saved rect (or the centre) when it leaves it.
  windowedRect_ = rect;
  // Works out where centring put the window, as the marker cannot be used as a place to return to.
  // On a 1920x1080 display at 0,0 a 540x960 window gets x = (1920 - 540) / 2 = 690 and y = (1080 -
  // 960) / 2 = 60. If the bounds cannot be read, the preset display rect gives 0,0; a failed index
  // of -1 becomes display 0.
  if (rect.x == static_cast<int>(SDL_WINDOWPOS_CENTERED)) {
    SDL_Rect display{0, 0, rect.width, rect.height};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_->gl.window)), &display);
    windowedRect_.x = display.x + (display.w - rect.width) / 2;
    windowedRect_.y = display.y + (display.h - rect.height) / 2;
  }
  // A window that is not fullscreen has a real rect by now, and what SDL reports replaces the
  // calculated one.
  if (!fullscreen_) RememberWindowedRect();
  ApplyIcon();
  UpdateSizes();
  return std::nullopt;
}

WindowPlacement SdlWindowHost::Placement() const {
  if (!window_) {
    if (options_.placement) return *options_.placement;
    return {0, 0, options_.width, options_.height, fullscreen_};
  }
  return {windowedRect_.x, windowedRect_.y, windowedRect_.width, windowedRect_.height, fullscreen_};
}

void SdlWindowHost::RememberWindowedRect() {
  if (!window_) return;
  // Fullscreen, maximised and minimised are states the window returns from; its rect in them is
  // not the one to come back to.
  const Uint32 flags = SDL_GetWindowFlags(window_->gl.window);
  if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED)) return;
  WindowRect r;
  SDL_GetWindowPosition(window_->gl.window, &r.x, &r.y);
  SDL_GetWindowSize(window_->gl.window, &r.width, &r.height);
  // An empty size is not kept, so leaving fullscreen cannot shrink the window to nothing.
  if (r.width > 0 && r.height > 0) windowedRect_ = r;
}

void SdlWindowHost::SetFullscreen(bool fullscreen) {
  if (!window_) {
    fullscreen_ = fullscreen;
    return;
  }
  if (fullscreen == fullscreen_) return;
  // Has to come before the switch: once the window is fullscreen, RememberWindowedRect returns
  // without storing anything.
  if (fullscreen) RememberWindowedRect();
  if (SDL_SetWindowFullscreen(window_->gl.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::Warning("window: cannot ", fullscreen ? "enter" : "leave", " fullscreen (", SDL_GetError(), ")");
    return;
  }
  // Changed only after SDL agreed, so a refused switch leaves the flag matching the window.
  fullscreen_ = fullscreen;
  if (!fullscreen) {
    // Put back what was remembered: a resize the desktop made for fullscreen may still be on its
    // way, and the window's own rect must be the last word.
    SDL_SetWindowSize(window_->gl.window, windowedRect_.width, windowedRect_.height);
    SDL_SetWindowPosition(window_->gl.window, windowedRect_.x, windowedRect_.y);
  }
  UpdateSizes();
}

void SdlWindowHost::SetIcon(const Image& icon) {
  // Four bytes a pixel: a 32x32 icon needs exactly 4096. The surface made in ApplyIcon reads the
  // buffer by these dimensions, so a shorter one would be read past its end. The cast comes first
  // so that the product is worked out in size_t and not in int.
  if (icon.Empty() || icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4) {
    Log::Warning("window: an icon needs RGBA pixels; keeping the one there is");
    return;
  }
  // The copy lets an icon be set before the window exists: ApplyIcon does nothing then, and Open
  // calls it again.
  icon_ = icon;
  ApplyIcon();
}

void SdlWindowHost::ApplyIcon() {
  if (!window_ || icon_.Empty()) return;
  // SDL copies the pixels into the window's icon, so the surface may go at once.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon_.rgba.data(), icon_.width, icon_.height, 32,
                                                            icon_.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    Log::Warning("window: cannot make the icon (", SDL_GetError(), ")");
    return;
  }
  SDL_SetWindowIcon(window_->gl.window, surface);
  SDL_FreeSurface(surface);
}

// Needs an open window. On a high-DPI display the window size in points and the drawable size in
// pixels differ; the mouse reports points and needs both, while fingers arrive normalised and need
// only the drawable.
void SdlWindowHost::UpdateSizes() {
  SDL_GetWindowSize(window_->gl.window, &windowWidth_, &windowHeight_);
  SDL_GL_GetDrawableSize(window_->gl.window, &drawableWidth_, &drawableHeight_);
  Screen::SetSize(drawableWidth_, drawableHeight_);
  mouse_.SetSizes(windowWidth_, windowHeight_, drawableWidth_, drawableHeight_);
  fingers_.SetSizes(drawableWidth_, drawableHeight_);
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
  // Drops a second press as well as a release whose press was never seen, so Downs and Ups
  // strictly alternate.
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

// Clearing the held flag also makes Button ignore the real release if it still arrives, so the
// touch ends once.
void MouseAsTouch::Cancel() {
  if (!held_) return;
  held_ = false;
  Input::PushPointer({PointerEvent::Type::Up, 0, last_});
}

void FingersAsPointers::SetSizes(int drawableWidth, int drawableHeight) {
  drawableWidth_ = drawableWidth;
  drawableHeight_ = drawableHeight;
}

// Scales to pixels and turns y over. On a 1080x1920 drawable, (0.5, 0.25) becomes (540, 1440).
Vector2 FingersAsPointers::ToScreen(Vector2 n) const {
  return {n.x * static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_) * (1.0f - n.y)};
}

FingersAsPointers::Finger* FingersAsPointers::Find(int64_t fingerId) {
  for (Finger& f : fingers_) {
    // A lifted finger's slot keeps its old id, so the id counts only while the slot is down.
    if (f.down && f.id == fingerId) return &f;
  }
  return nullptr;
}

// Takes the first free slot. With pointers 0 and 1 down, lifting 0 lets the next finger become 0
// while the other stays 1. When all ten are taken the finger gets no slot, and its later moves and
// lift are dropped because Find does not know it.
void FingersAsPointers::Down(int64_t fingerId, Vector2 normalised) {
  if (Find(fingerId)) return;
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    Finger& f = fingers_[i];
    if (f.down) continue;
    f = {true, fingerId, ToScreen(normalised)};
    Input::PushPointer({PointerEvent::Type::Down, static_cast<int>(i), f.last});
    return;
  }
}

void FingersAsPointers::Motion(int64_t fingerId, Vector2 normalised) {
  Finger* f = Find(fingerId);
  if (!f) return;
  f->last = ToScreen(normalised);
  // The slot's distance from the start of the array is the pointer id given out in Down.
  Input::PushPointer({PointerEvent::Type::Move, static_cast<int>(f - fingers_.data()), f->last});
}

void FingersAsPointers::Up(int64_t fingerId, Vector2 normalised) {
  Finger* f = Find(fingerId);
  if (!f) return;
  f->down = false;
  f->last = ToScreen(normalised);
  Input::PushPointer({PointerEvent::Type::Up, static_cast<int>(f - fingers_.data()), f->last});
}

// Each slot is freed as its Up is sent, so a later lift of the same finger finds nothing and sends
// no second Up.
void FingersAsPointers::Cancel() {
  for (std::size_t i = 0; i < fingers_.size(); ++i) {
    if (!fingers_[i].down) continue;
    fingers_[i].down = false;
    Input::PushPointer({PointerEvent::Type::Up, static_cast<int>(i), fingers_[i].last});
  }
}

int FingersAsPointers::Count() const {
  return static_cast<int>(std::count_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.down; }));
}

Vector2 SdlWindowHost::WindowToScreen(Vector2 p, int windowWidth, int windowHeight, int drawableWidth,
                                      int drawableHeight) {
  // A 540x960 window with a 1080x1920 drawable scales by 2, so point (100, 200) becomes (200, 1920
  // - 400) = (200, 1520). A size of zero falls back to a scale of 1 to avoid dividing by zero.
  const float sx = windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth) : 1.0f;
  const float sy = windowHeight > 0 ? static_cast<float>(drawableHeight) / static_cast<float>(windowHeight) : 1.0f;
  return {p.x * sx, static_cast<float>(drawableHeight) - p.y * sy};
}

std::string SdlWindowHost::KeyName(int code) {
  // SDL's codes for these keys are their ASCII values, so the code is already the character.
  if ((code >= 'a' && code <= 'z') || (code >= '0' && code <= '9')) return std::string(1, static_cast<char>(code));
  switch (code) {
    case SDLK_ESCAPE:
      return "escape";
    case SDLK_SPACE:
      return "space";
    case SDLK_RETURN:
      return "return";
    case SDLK_TAB:
      return "tab";
    case SDLK_BACKSPACE:
      return "backspace";
    case SDLK_LEFT:
      return "left";
    case SDLK_RIGHT:
      return "right";
    case SDLK_UP:
      return "up";
    case SDLK_DOWN:
      return "down";
    case SDLK_AC_BACK:
      return "back";
    default:
      break;
  }
  // The codes F1 to F12 are consecutive: F5 is four above F1, which gives "f5".
  if (code >= SDLK_F1 && code <= SDLK_F12) return "f" + std::to_string(code - SDLK_F1 + 1);
  std::string name = SDL_GetKeyName(static_cast<SDL_Keycode>(code));
  // SDL's names may hold UTF-8 bytes above 127; tolower is undefined for negative values, hence
  // the unsigned char.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

void SdlWindowHost::CancelPointers() {
  mouse_.Cancel();
  fingers_.Cancel();
}

void SdlWindowHost::WindowEvent(int event) {
  switch (event) {
    // One resize may send both events. Handling it twice does no harm, as each pass reads the
    // sizes afresh from SDL.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
      UpdateSizes();
      RememberWindowedRect();
      break;
    case SDL_WINDOWEVENT_MOVED:
      RememberWindowedRect();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // Minimised, hidden and backgrounded are kept in separate flags because they can overlap;
      // ending one must not restart drawing while another still holds.
      minimized_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimized_ = false;
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      hiddenByDesktop_ = true;
      break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
      hiddenByDesktop_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // Pointers end before the callback runs, so the listener is told only after the Ups have
      // been pushed.
      CancelPointers();
      focused_ = false;
      if (onFocusChanged_) onFocusChanged_(false);
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      if (onFocusChanged_) onFocusChanged_(true);
      break;
    default:
      break;
  }
}

void SdlWindowHost::AppEvent(uint32_t type) {
  switch (type) {
    case SDL_APP_WILLENTERBACKGROUND:
      // No GL work is allowed once in the background, and the system may end the process there.
      inBackground_ = true;
      CancelPointers();
      // The system may have sent a window focus loss already; testing the flag keeps the callback
      // from being told twice. The return to the foreground does the same for the gain.
      if (focused_ && onFocusChanged_) onFocusChanged_(false);
      focused_ = false;
      break;
    case SDL_APP_DIDENTERBACKGROUND:
    case SDL_APP_TERMINATING:
    case SDL_APP_LOWMEMORY:
      if (onSaveRequested_) onSaveRequested_();
      break;
    // Drawing resumes only here; the earlier "will enter" event falls through to the default and
    // changes nothing.
    case SDL_APP_DIDENTERFOREGROUND:
      inBackground_ = false;
      if (!focused_ && onFocusChanged_) onFocusChanged_(true);
      focused_ = true;
      break;
    default:
      break;
  }
}

bool SdlWindowHost::FullscreenKey(int code, uint16_t modifiers) {
  // KMOD_ALT covers the left and right Alt keys, so either one is enough.
  const bool altEnter = (code == SDLK_RETURN || code == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0;
  if (code != SDLK_F11 && !altEnter) return false;
  SetFullscreen(!fullscreen_);
  return true;
}

bool SdlWindowHost::PumpEvents() {
  SDL_Event e;
  // Empties the whole queue before returning. The first switch only notes that the player did
  // something, for Run's idle timer; the second acts on the event.
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        inputSeen_ = true;
        break;
      default:
        break;
    }
    switch (e.type) {
      case SDL_QUIT:
        // SDL may report quitting more than once; the flag keeps the close callback to a single
        // call.
        if (!closeNotified_ && onCloseRequested_) onCloseRequested_();
        closeNotified_ = true;
        quitting_ = true;
        break;
      case SDL_WINDOWEVENT:
        WindowEvent(e.window.event);
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
      case SDL_APP_WILLENTERFOREGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
      case SDL_APP_TERMINATING:
      case SDL_APP_LOWMEMORY:
        AppEvent(e.type);
        break;
      // A touch screen also reports each finger as the mouse; only the finger is kept, so one
      // touch is one pointer.
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
          mouse_.Button(e.type == SDL_MOUSEBUTTONDOWN,
                        {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
          mouse_.Motion({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        }
        break;
      // And the other way round: touches SDL makes up from the mouse are the mouse already.
      case SDL_FINGERDOWN:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) fingers_.Down(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
        break;
      case SDL_FINGERMOTION:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) fingers_.Motion(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
        break;
      case SDL_FINGERUP:
        if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) fingers_.Up(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
        break;
      case SDL_KEYDOWN:
        // Auto-repeat is no new press. Without this, holding F11 would keep flipping fullscreen.
        if (e.key.repeat) break;
        if (FullscreenKey(e.key.keysym.sym, e.key.keysym.mod)) break;
        Input::PressKey(KeyName(e.key.keysym.sym));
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
  // The list is reused from frame to frame, so last frame's triangles must go before the builder
  // adds its own.
  ui_.Clear();
  if (uiBuilder_) uiBuilder_(ui_);
  // GL calls go to whichever context is current on this thread, so the window's own is chosen
  // again before drawing.
  SDL_GL_MakeCurrent(window_->gl.window, window_->gl.context);
  composer_.Render(*renderer_, drawableWidth_, drawableHeight_, &ui_);
  SDL_GL_SwapWindow(window_->gl.window);
  drewFrame_ = true;
  // Comes last, so the engine and the interface builder both see the input pumped before this
  // frame.
  Input::EndFrame();
}

void SdlWindowHost::Run() {
  if (!renderer_) {
    Log::Warning("window: Run before Open");
    return;
  }
  // Allows Run to be called again after it ended. A Quit() made before this point is forgotten.
  quitting_ = false;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const auto seconds = [frequency] { return static_cast<double>(SDL_GetPerformanceCounter()) / frequency; };
  double last = seconds();
  double lastInput = last;
  FramePacer pacer(kFocusedFramesPerSecond);
  while (PumpEvents() && !quitting_) {
    const double now = seconds();
    // A finger or button held still sends no events, yet the player is there, so it counts as
    // input and keeps the full rate.
    if (inputSeen_ || mouse_.Held() || fingers_.Count() > 0) lastInput = now;
    inputSeen_ = false;
    if (Suspended()) {
      // Nobody sees a frame now: sleep until the desktop or the system says something, and
      // start the clock afresh when the window is back, so its time away is no frame.
      SDL_WaitEventTimeout(nullptr, 500);
      last = seconds();
      continue;
    }
    // Missing focus outranks idling: unfocused gives 15 frames a second even just after input;
    // with focus, 12 seconds without input give 30, and otherwise it is 60.
    pacer.SetRate(!focused_                            ? kUnfocusedFramesPerSecond
                  : now - lastInput > kIdleAfterSeconds ? kIdleFramesPerSecond
                                                        : kFocusedFramesPerSecond);
    // Whether or not the swap waits for the display, the loop sleeps until the frame is due, in
    // the event queue so that a touch or a key wakes it; a wake-up that early only pumps events.
    // With vsync the swap itself lines the frame up, so the loop may start a little before.
    const double wait = pacer.WaitBefore(now) - (vsyncActive_ ? 0.002 : 0.0);
    // Sleeps in whole milliseconds, rounded down: 0.0123 s waits 12 ms, and the 0.3 ms left over
    // is too short to sleep for, so the frame starts. With no event to fill, SDL leaves whatever
    // woke it in the queue for the next PumpEvents.
    if (wait >= 0.001) {
      SDL_WaitEventTimeout(nullptr, static_cast<int>(wait * 1000.0));
      continue;
    }
    pacer.FrameBegan(now);
    // Time over the limit is dropped and not made up later, because the clock has already moved on
    // to now: after a 2 s stall the engine steps 0.25 s.
    const double elapsed = now - last;
    last = now;
    Frame(static_cast<float>(std::min(elapsed, static_cast<double>(kMaxFrameSeconds))));
  }
}

bool SdlWindowHost::ReadPixels(Image& out) {
  // Opening alone draws nothing, so there is no picture to read until Frame has run once.
  if (!renderer_ || !drewFrame_) return false;
  SDL_GL_MakeCurrent(window_->gl.window, window_->gl.context);
  return renderer_->ReadPixels(out);
}

}  // namespace tw
