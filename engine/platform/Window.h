#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/platform/WindowEvents.h"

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
  };

  // nullptr with one clear line in `error` when there is no display or no GL 3.3 context.
  static std::unique_ptr<Window> Create(const Options& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Delivers every pending event to `sink` (may be nullptr to drop them).
  void PumpEvents(WindowEvents* sink);
  // Shows the frame, then sleeps if the target frame rate (> 0) asks for fewer frames
  // than the display gives.
  void Present(int targetFrameRate = -1);

  int drawableWidth() const { return drawableW_; }
  int drawableHeight() const { return drawableH_; }
  int width() const { return windowW_; }
  int height() const { return windowH_; }
  float pixelScale() const { return windowW_ > 0 ? float(drawableW_) / float(windowW_) : 1; }
  bool minimized() const { return minimized_; }
  void MakeCurrent();

  // Rumbles the first game controller; false when there is none or it cannot rumble.
  bool Rumble(float low, float high, int milliseconds);
  bool hasGamepad() const { return gamepad_ != nullptr; }
  // The first open window's rumble, for the haptics service; false without one.
  static bool RumbleFirst(float low, float high, int milliseconds);

 private:
  Window() = default;
  void RefreshSize();
  void OpenGamepad(int deviceIndex, WindowEvents* sink);
  glm::vec2 ToPixels(float x, float y) const;  // window points, y down → pixels, y up

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  _SDL_GameController* gamepad_ = nullptr;
  int32_t gamepadId_ = -1;
  int drawableW_ = 0, drawableH_ = 0, windowW_ = 0, windowH_ = 0;
  bool minimized_ = false, focused_ = true, paused_ = false;
  glm::vec2 stick_{0};
  std::chrono::steady_clock::time_point lastPresent_{};
};

}  // namespace engine
