#include "engine/platform/Window.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace engine {

namespace {
std::vector<Window*>& OpenWindows() {
  static std::vector<Window*> windows;
  return windows;
}

constexpr Uint32 kSubsystems = SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

float StickAxis(Sint16 raw) {
  // Raw position: the input model owns the dead zone, and applying one here as well would
  // nearly double it.
  return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
}

int MouseButton(Uint8 sdl) {
  switch (sdl) {
    case SDL_BUTTON_MIDDLE:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    default:
      return 0;
  }
}
WindowPlacement UsableArea(int display) {
  SDL_Rect r{};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 && SDL_GetDisplayBounds(display, &r) != 0)
    return {};
  return {r.x, r.y, r.w, r.h};
}

// The remembered place when a display still holds it, else the asked-for size fitted to
// the first display (or, unfitted, centred by SDL).
WindowPlacement ChoosePlacement(const Window::Options& o) {
  const int displays = std::max(1, SDL_GetNumVideoDisplays());
  if (o.placement)
    for (int d = 0; d < displays; ++d)
      if (o.placement->FitsIn(UsableArea(d))) return *o.placement;
  int w = o.placement ? o.placement->width : o.width;
  int h = o.placement ? o.placement->height : o.height;
  WindowPlacement area = UsableArea(0);
  if (!o.fitToDisplay || area.width <= 0 || area.height <= 0)
    return {int(SDL_WINDOWPOS_CENTERED), int(SDL_WINDOWPOS_CENTERED), std::max(1, w),
            std::max(1, h)};
  return WindowPlacement::Fit(w, h, area);
}

std::function<void()>& ConnectionLostHandler() {
  static std::function<void()> handler;
  return handler;
}

#ifndef __EMSCRIPTEN__
std::string DisplayName() {
  const char* d = std::getenv("DISPLAY");
  return d ? d : "";
}
#endif

}  // namespace

#ifndef __EMSCRIPTEN__
// Xlib's default handlers end the process on the first error, with nothing saved. A
// window destroyed by someone else only fails the requests made on it: the game quits
// through its usual path. A broken connection cannot be survived; the handler saves.
struct WindowX11 {
  static int OnError(Display*, XErrorEvent* e) {
    for (Window* w : OpenWindows())
      if (w->xWindow_ != 0 && e->resourceid == w->xWindow_) w->lost_ = true;
    return 0;
  }
  static int OnConnectionLost(Display*) {
    static bool running = false;
    if (!running) {
      running = true;
      std::fprintf(stderr, "meadow: lost the connection to the display %s\n",
                   DisplayName().c_str());
      if (ConnectionLostHandler()) ConnectionLostHandler()();
    }
    std::fflush(nullptr);
    std::_Exit(1);
  }
};

#endif

void Window::SetConnectionLostHandler(std::function<void()> handler) {
  ConnectionLostHandler() = std::move(handler);
}

std::unique_ptr<Window> Window::Create(const Options& options, std::string& error) {
#ifdef __EMSCRIPTEN__
  // In a browser the page's canvas is the display.
  const char* hint = nullptr;
#else
  // Without a display SDL would fall back to its offscreen driver and run an invisible
  // game; only offscreen work (screenshots) may use that.
  const char* driverEnv = std::getenv("SDL_VIDEODRIVER");
  const bool wayland = std::getenv("WAYLAND_DISPLAY") != nullptr;
  bool noDisplay = !driverEnv && DisplayName().empty() && !wayland;
  if (noDisplay && !options.hidden) {
    error = "no display available (DISPLAY is not set); run with --headless";
    return nullptr;
  }
  // An X display that nobody answers on (a stale DISPLAY) is told in one line, before SDL
  // tries every other video back-end and each of them complains in its own words.
  const bool x11 = driverEnv ? std::string(driverEnv) == "x11" : !wayland && !noDisplay;
  if (x11) {
    ::Display* probe = XOpenDisplay(nullptr);
    if (!probe) {
      if (options.hidden) {
        noDisplay = true;  // offscreen work can still go on without it
      } else {
        error = DisplayName().empty()
                    ? "no display available (DISPLAY is not set); run with --headless"
                    : "no display available: nothing answers on DISPLAY=" + DisplayName() +
                          "; run with --headless";
        return nullptr;
      }
    } else {
      XCloseDisplay(probe);
    }
  }
  const char* hint = noDisplay ? "offscreen" : (x11 && !driverEnv ? "x11" : nullptr);
#endif
  if (hint) SDL_SetHint(SDL_HINT_VIDEODRIVER, hint);
  int failed = SDL_InitSubSystem(kSubsystems);
  if (hint) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // only for this window
  if (failed != 0) {
    error = std::string("no display available (") + SDL_GetError() + "); run with --headless";
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  // WebGL 2.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!options.hidden && (driver == "offscreen" || driver == "dummy")) {
    error = "no display available (video driver " + driver + "); run with --headless";
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  std::unique_ptr<Window> w(new Window());
  Window::Options fitted = options;
  if (options.hidden) fitted.fitToDisplay = false;  // offscreen pictures keep their size
  const WindowPlacement place = ChoosePlacement(fitted);
  w->window_ =
      SDL_CreateWindow(options.title.c_str(), place.x, place.y, place.width, place.height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless";
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
#ifdef __EMSCRIPTEN__
    error = std::string("cannot create a WebGL 2 context (") + SDL_GetError() +
#else
    error = std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() +
#endif
            "); run with --headless";
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  // Adaptive vsync first, plain vsync if the driver refuses it.
  if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  if (options.iconSize > 0 &&
      options.icon.size() == size_t(options.iconSize) * size_t(options.iconSize) * 4) {
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(options.icon.data()), options.iconSize, options.iconSize, 32,
        options.iconSize * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon) {
      SDL_SetWindowIcon(w->window_, icon);
      SDL_FreeSurface(icon);
    }
  }
  w->WatchX11();
  if (!options.hidden && place.x != int(SDL_WINDOWPOS_CENTERED)) w->SettlePosition(place);
  w->RefreshSize();
  w->RefreshPlacement();
  for (int i = 0; i < SDL_NumJoysticks() && !w->gamepad_; ++i) w->OpenGamepad(i, nullptr);
  OpenWindows().push_back(w.get());
  return w;
}

Window::~Window() {
  std::erase(OpenWindows(), this);
  if (gamepad_) SDL_GameControllerClose(gamepad_);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
#ifndef __EMSCRIPTEN__
  // Requests on a window destroyed from outside fail only when their answers are read; read
  // them now, while the handler that ignores them is in place (SDL puts Xlib's own back,
  // which ends the process, before it closes the display).
  if (xDisplay_) XSync(static_cast<::Display*>(xDisplay_), False);
#endif
  SDL_QuitSubSystem(kSubsystems);
  // The last user of SDL also releases its global state (the session bus connection).
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
}

void Window::WatchX11() {
#ifdef __EMSCRIPTEN__
  return;
#else
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return;
  xWindow_ = info.info.x11.window;
  xDisplay_ = info.info.x11.display;
  // Kept for the life of the process: the failures of requests on a destroyed window
  // arrive later, even while SDL shuts down.
  XSetErrorHandler(WindowX11::OnError);
  XSetIOErrorHandler(WindowX11::OnConnectionLost);
#endif
}

void Window::SettlePosition(const WindowPlacement& wanted) {
  // A window manager frames the window after it is shown, and many place the frame, not
  // the inside, where it was asked: the inside then sits a title bar lower than planned
  // (and a remembered place would creep down every run). Wait briefly for the frame, then
  // put the inside where it belongs and keep the title bar on the display.
  int top = 0, left = 0, bottom = 0, right = 0;
  for (int i = 0; i < 25; ++i) {
    SDL_PumpEvents();  // queues the events; none is lost
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) == 0 && top > 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  WindowPlacement area = UsableArea(std::max(0, SDL_GetWindowDisplayIndex(window_)));
  int y = wanted.y;
  if (area.height > 0 && y - top < area.y) y = area.y + top;
  int x = 0, now = 0;
  SDL_GetWindowPosition(window_, &x, &now);
  if (x != wanted.x || now != y) SDL_SetWindowPosition(window_, wanted.x, y);
}

void Window::RefreshPlacement() {
  // A minimised or maximised window is not where the player left it to come back to.
  if (SDL_GetWindowFlags(window_) &
      (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN))
    return;
  SDL_GetWindowPosition(window_, &placement_.x, &placement_.y);
  SDL_GetWindowSize(window_, &placement_.width, &placement_.height);
}

void Window::RefreshSize() {
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
}

glm::vec2 Window::ToPixels(float x, float y) const {
  float s = pixelScale();
  return {x * s, float(drawableH_) - y * s};
}

void Window::OpenGamepad(int deviceIndex, WindowEvents* sink) {
  if (gamepad_ || !SDL_IsGameController(deviceIndex)) return;
  gamepad_ = SDL_GameControllerOpen(deviceIndex);
  if (!gamepad_) return;
  gamepadId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gamepad_));
  if (sink) sink->OnGamepadConnected(true);
}

void Window::PumpEvents(WindowEvents* sink) {
  WindowEvents ignore;
  WindowEvents& out = sink ? *sink : ignore;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        out.OnQuit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            out.OnQuit();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_MAXIMIZED:
            minimized_ = false;
            break;
          case SDL_WINDOWEVENT_MOVED:
            RefreshPlacement();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            RefreshSize();
            RefreshPlacement();
            if (drawableW_ > 0 && drawableH_ > 0) out.OnResize(drawableW_, drawableH_);
            break;
          default:
            break;
        }
        if (bool paused = minimized_ || !focused_; paused != paused_) {
          paused_ = paused;
          out.OnPause(paused);
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        out.OnKey(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) break;  // touches arrive as touches
        out.OnMouse(
            e.type == SDL_MOUSEBUTTONDOWN ? WindowEvents::Phase::Down : WindowEvents::Phase::Up,
            MouseButton(e.button.button), ToPixels(float(e.button.x), float(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        out.OnMouse(WindowEvents::Phase::Move, int(e.motion.state),
                    ToPixels(float(e.motion.x), float(e.motion.y)));
        break;
      case SDL_MOUSEWHEEL:
        out.OnWheel({float(e.wheel.x), float(e.wheel.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        auto phase = e.type == SDL_FINGERDOWN ? WindowEvents::Phase::Down
                     : e.type == SDL_FINGERUP ? WindowEvents::Phase::Up
                                              : WindowEvents::Phase::Move;
        // Finger positions are normalised to the window, y down.
        glm::vec2 p{e.tfinger.x * float(drawableW_), (1 - e.tfinger.y) * float(drawableH_)};
        out.OnTouch(phase, int64_t(e.tfinger.fingerId), p);
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        OpenGamepad(e.cdevice.which, &out);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (gamepad_ && e.cdevice.which == gamepadId_) {
          SDL_GameControllerClose(gamepad_);
          gamepad_ = nullptr;
          gamepadId_ = -1;
          stick_ = {};
          out.OnGamepadStick(stick_);
          out.OnGamepadConnected(false);
        }
        break;
      case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.which != gamepadId_) break;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX ||
            e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
          glm::vec2 s = stick_;
          if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            s.x = StickAxis(e.caxis.value);
          else
            s.y = -StickAxis(e.caxis.value);  // SDL's y points down
          if (s != stick_) {
            stick_ = s;
            out.OnGamepadStick(stick_);
          }
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.which == gamepadId_)
          out.OnGamepadButton(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
      default:
        break;
    }
  }
  if (lost_) out.OnQuit();  // gone from outside: quit as if closed, so the save is written
}

void Window::Present(int framesPerSecond) {
#ifdef __EMSCRIPTEN__
  // The browser paces frames and shows the canvas when the frame's callback returns.
  (void)framesPerSecond;
#else
  const auto now = FramePacer::Clock::now();
  const auto due = pacer_.Due(now, framesPerSecond);
  if (due > now) std::this_thread::sleep_until(due);
  if (!lost_) SDL_GL_SwapWindow(window_);
#endif
}

int Window::refreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

bool Window::Rumble(float low, float high, int milliseconds) {
  if (!gamepad_ || milliseconds <= 0) return false;
  auto strength = [](float v) { return Uint16(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
  return SDL_GameControllerRumble(gamepad_, strength(low), strength(high), Uint32(milliseconds)) ==
         0;
}

bool Window::RumbleFirst(float low, float high, int milliseconds) {
  return !OpenWindows().empty() && OpenWindows().front()->Rumble(low, high, milliseconds);
}

}  // namespace engine
