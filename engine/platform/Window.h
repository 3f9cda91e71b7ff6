#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/FramePacer.h"
#include "engine/platform/WindowEvents.h"
#include "engine/platform/WindowPlacement.h"

struct SDL_Window;
struct _SDL_GameController;

namespace engine {

// The game's window with its OpenGL 3.3 core context, the event pump and the first game
// controller. High-DPI aware: rendering uses the drawable size, which may exceed the
// window's size in screen points.
class Window {
 public:
  struct Options {
    std::string title = "Meadow Market";
    int width = 540, height = 960;
    bool resizable = true;
    bool hidden = false;  // offscreen work (screenshots) still needs a context
    bool vsync = true;
    // Scales the size down to the display's usable area (keeping its shape) and centres
    // the window there.
    bool fitToDisplay = true;
    // Where the window was last time; used when it still lies inside a display.
    std::optional<WindowPlacement> placement;
    // A square RGBA icon, rows top down; none when empty.
    std::vector<uint8_t> icon;
    int iconSize = 0;
  };

  // nullptr with one clear line in `error` when there is no display (DISPLAY unset, or
  // nothing answering there) or no GL 3.3 context.
  static std::unique_ptr<Window> Create(const Options& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Delivers every pending event to `sink` (may be nullptr to drop them).
  void PumpEvents(WindowEvents* sink);
  // Shows the frame. With a frame rate (> 0) it first waits for the frame's slot on a
  // fixed schedule of that rate; without one it shows it at once.
  void Present(int framesPerSecond = -1);
  // The display's refresh rate, or 60 when the display does not tell.
  int refreshRate() const;

  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  int width() const { return windowW_; }
  int height() const { return windowH_; }
  float pixelScale() const { return windowW_ > 0 ? float(drawableW_) / float(windowW_) : 1; }
  bool minimized() const { return minimized_; }
  // Where the window is now, as the window manager last reported it; for remembering.
  const WindowPlacement& placement() const { return placement_; }
  // True once the window was destroyed from outside (another client, the X server): the
  // game should save and quit.
  bool lost() const { return lost_; }

  // Runs when the connection to the display breaks (the server went, or killed this
  // client). The process cannot go on drawing, so the handler should save what it can and
  // exit; it is the last thing that runs.
  static void SetConnectionLostHandler(std::function<void()> handler);
  void MakeCurrent();

  // Rumbles the first game controller; false when there is none or it cannot rumble.
  bool Rumble(float low, float high, int milliseconds);
  bool hasGamepad() const { return gamepad_ != nullptr; }
  // The first open window's rumble, for the haptics service; false without one.
  static bool RumbleFirst(float low, float high, int milliseconds);

 private:
  friend struct WindowX11;
  Window() = default;
  void RefreshSize();
  void RefreshPlacement();
  void WatchX11();
  void SettlePosition(const WindowPlacement& wanted);
  void OpenGamepad(int deviceIndex, WindowEvents* sink);
  glm::vec2 ToPixels(float x, float y) const;  // window points, y down → pixels, y up

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  _SDL_GameController* gamepad_ = nullptr;
  int32_t gamepadId_ = -1;
  int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
  bool minimized_ = false, focused_ = true, paused_ = false, lost_ = false;
  WindowPlacement placement_;
  unsigned long xWindow_ = 0;  // the X11 window id and connection, when on X11
  void* xDisplay_ = nullptr;
  glm::vec2 stick_{0};
  FramePacer pacer_;
};

}  // namespace engine
