/*
 * Plays a world in real time in a window, or captures one picture of it. In the window loop, a
 * pass pumps events, checks the time limit, advances the world by the real time elapsed and
 * presents the result. Quit, pause and resize act on the world before they are forwarded. Failures
 * print to stderr and return 1.
 */
#include "app/Windowed.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/platform/Window.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
// Turns window events into world calls and passes everything on to the input feeder.
class WorldEvents : public WindowEvents {
 public:
  WorldEvents(World& world, WindowEvents* next) : world_(world), next_(next) {}
  void OnQuit() override {
    // This only raises a flag: the loop tests it at the top, so the current pass still finishes.
    world_.RequestQuit();
    if (next_) next_->OnQuit();
  }
  void OnPause(bool paused) override {
    world_.BroadcastPause(paused);
    if (next_) next_->OnPause(paused);
  }
  void OnResize(int w, int h) override {
    world_.System<RenderSystem>().SetTargetSize(w, h);
    if (next_) next_->OnResize(w, h);
  }
  void OnKey(int32_t key, bool down, bool repeat) override {
    if (next_) next_->OnKey(key, down, repeat);
  }
  void OnMouse(Phase p, int button, glm::vec2 pos) override {
    if (next_) next_->OnMouse(p, button, pos);
  }
  void OnWheel(glm::vec2 d) override {
    if (next_) next_->OnWheel(d);
  }
  void OnTouch(Phase p, int64_t finger, glm::vec2 pos) override {
    if (next_) next_->OnTouch(p, finger, pos);
  }
  void OnGamepadStick(glm::vec2 s) override {
    if (next_) next_->OnGamepadStick(s);
  }
  void OnGamepadButton(int b, bool down) override {
    if (next_) next_->OnGamepadButton(b, down);
  }
  void OnGamepadConnected(bool c) override {
    if (next_) next_->OnGamepadConnected(c);
  }

 private:
  World& world_;
  // Not owned; it must outlive the loop and may be null.
  WindowEvents* next_;
};
}  // namespace

int RunWindowed(World& world, const WindowedOptions& options) {
  Window::Options wo;
  wo.width = options.width;
  wo.height = options.height;
  std::string error;
  auto window = Window::Create(wo, error);
  if (!window) {
    std::fprintf(stderr, "meadow: %s\n", error.c_str());
    return 1;
  }
  RenderSystem& rs = world.System<RenderSystem>();
  if (!rs.AttachContext(error)) {
    std::fprintf(stderr, "meadow: %s\n", error.c_str());
    return 1;
  }
  rs.SetTargetSize(window->drawableWidth(), window->drawableHeight());
  WorldEvents events(world, options.input);

  using clock = std::chrono::steady_clock;
  auto start = clock::now(), last = start;
  while (!world.quitRequested()) {
    window->PumpEvents(&events);
    auto now = clock::now();
    // Time spent minimized counts towards the limit too, since start is never moved.
    if (options.seconds > 0 && std::chrono::duration<float>(now - start).count() >= options.seconds)
      break;
    if (window->minimized()) {  // nothing to show; keep the clock from jumping on restore
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // After ten minutes minimized, the next frame gets only the short time since this reset, not
      // 600 seconds.
      last = clock::now();
      continue;
    }
    world.Frame(std::chrono::duration<float>(now - last).count());
    // Taken before Frame ran, so the time spent in Frame and Present enters the next step: 4 ms of
    // work and 12 ms of waiting give about 16 ms.
    last = now;
    window->Present(world.time().targetFrameRate);
  }
  // Quit handlers run while the render context is still attached; the window itself goes last, on
  // return.
  world.BroadcastQuit();
  rs.DetachContext();
  return 0;
}

int RunScreenshot(World& world, const std::string& path, float seconds, int width, int height) {
  // With zero or negative seconds the world is captured as it stands, without a step.
  if (seconds > 0) world.Step(seconds);
  std::string error;
  if (!Screenshot::Capture(world, path, width, height, error)) {
    std::fprintf(stderr, "meadow: %s\n", error.c_str());
    return 1;
  }
  std::printf("meadow: wrote %s (%dx%d)\n", path.c_str(), width, height);
  return 0;
}
