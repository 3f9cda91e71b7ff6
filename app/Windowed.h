#pragma once

#include <string>

namespace engine {
class World;
class WindowEvents;
}  // namespace engine

struct WindowedOptions {
  float seconds = 0;  // stop after this much real time; 0 runs until the window closes
  int width = 540, height = 960;
  // Also receives every window event (the input feeder); may be nullptr.
  engine::WindowEvents* input = nullptr;
};

// Runs the world in a window until it closes or quits; returns the process exit code.
int RunWindowed(engine::World& world, const WindowedOptions& options);
// Steps the world headless for `seconds`, then renders one frame offscreen to a PNG.
int RunScreenshot(engine::World& world, const std::string& path, float seconds, int width,
                  int height);
