#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/Windowed.h"
#include "engine/render/DemoScene.h"
#include "engine/scene/World.h"
#include "game/core/GameInfo.h"

int main(int argc, char** argv) {
  CLI::App app{Game::Title()};
  std::string screenshot;
  float seconds = 0;
  bool headless = false, demo = false;
  int width = 540, height = 960;
  app.add_option("--screenshot", screenshot, "render one frame offscreen to this PNG and exit");
  app.add_option("--seconds", seconds, "run this many seconds (then exit or take the screenshot)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--width", width, "window or screenshot width in pixels")
      ->check(CLI::Range(1, 8192));
  app.add_option("--height", height, "window or screenshot height in pixels")
      ->check(CLI::Range(1, 8192));
  app.add_flag("--headless", headless, "run without a window");
  app.add_flag("--demo", demo, "play the built-in render demo scene");
  CLI11_PARSE(app, argc, argv);

  engine::World world;
  if (demo) engine::DemoScene::Build(world);
  if (!screenshot.empty()) return RunScreenshot(world, screenshot, seconds, width, height);
  if (headless) {
    world.Step(seconds);
    return 0;
  }
  WindowedOptions options;
  options.seconds = seconds;
  options.width = width;
  options.height = height;
  return RunWindowed(world, options);
}
