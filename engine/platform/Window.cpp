#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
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
}  // namespace

std::unique_ptr<Window> Window::Create(const Options& options, std::string& error) {
  // Without a display SDL would fall back to its offscreen driver and run an invisible
  // game; only offscreen work (screenshots) may use that.
  bool noDisplay =
      !std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY");
  if (noDisplay && !options.hidden) {
    error = "no display available (DISPLAY is not set); run with --headless";
    return nullptr;
  }
  if (noDisplay) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  int failed = SDL_InitSubSystem(kSubsystems);
  if (noDisplay) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // only for this window
  if (failed != 0) {
    error = std::string("no display available (") + SDL_GetError() + "); run with --headless";
    return nullptr;
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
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
  w->window_ =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, options.width), std::max(1, options.height), flags);
  if (!w->window_) {
    error = std::string("cannot open a window (") + SDL_GetError() + "); run with --headless";
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() +
            "); run with --headless";
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
    SDL_QuitSubSystem(kSubsystems);
    return nullptr;
  }
  // Adaptive vsync first, plain vsync if the driver refuses it.
  if (options.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!options.vsync) SDL_GL_SetSwapInterval(0);
  w->RefreshSize();
  for (int i = 0; i < SDL_NumJoysticks() && !w->gamepad_; ++i) w->OpenGamepad(i, nullptr);
  w->lastPresent_ = std::chrono::steady_clock::now();
  OpenWindows().push_back(w.get());
  return w;
}

Window::~Window() {
  std::erase(OpenWindows(), this);
  if (gamepad_) SDL_GameControllerClose(gamepad_);
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(kSubsystems);
  // The last user of SDL also releases its global state (the session bus connection).
  if (SDL_WasInit(0) == 0) SDL_Quit();
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(window_, context_);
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
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            RefreshSize();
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
}

void Window::Present(int targetFrameRate) {
  using clock = std::chrono::steady_clock;
  if (targetFrameRate > 0) {
    auto frame = std::chrono::duration_cast<clock::duration>(
        std::chrono::duration<double>(1.0 / targetFrameRate));
    auto due = lastPresent_ + frame;
    if (clock::now() < due) std::this_thread::sleep_until(due);
  }
  SDL_GL_SwapWindow(window_);
  lastPresent_ = clock::now();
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
