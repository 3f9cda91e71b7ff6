#include <CLI/CLI.hpp>

#include "engine/platform/Application.h"
#include "engine/render/DemoScene.h"
#include "engine/serialize/SceneFiles.h"
#include "game/core/GameInfo.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  std::string content;
  double seconds = 0;
  uint64_t seed = 0;
  bool demo = false;

  CLI::App cli{std::string(Game::Title()) + ": an idle shop game", "meadow"};
  cli.set_version_flag("--version", std::string(Game::Title()) + " " + MEADOW_VERSION);
  cli.add_flag("--headless", options.headless, "Run without a window on a simulated clock");
  auto* secondsOption = cli.add_option("--seconds", seconds, "Game seconds to run, then quit")
                            ->check(CLI::NonNegativeNumber);
  cli.add_option("--scene", options.scene, "First scene to load")->capture_default_str();
  cli.add_option("--save-dir", options.saveDir, "Directory of the save file");
  cli.add_option("--content", content, "Content root (scenes/, prefabs/, assets/)");
  auto* seedOption =
      cli.add_option("--seed", seed, "Seed of the random numbers (default: unseeded)");
  cli.add_option("--screenshot", options.screenshot,
                 "After --seconds of headless play, render one frame to this PNG and exit");
  cli.add_option("--width", options.width, "Window or screenshot width in pixels")
      ->check(CLI::Range(1, 8192));
  cli.add_option("--height", options.height, "Window or screenshot height in pixels")
      ->check(CLI::Range(1, 8192));
  cli.add_flag("--summary", options.summary, "Print an account of the run when it ends");
  cli.add_flag("--demo", demo, "Show the built-in render demo instead of a scene");
  CLI11_PARSE(cli, argc, argv);

  if (*secondsOption) options.seconds = seconds;
  if (*seedOption) options.seed = seed;
  options.contentDir = engine::SceneFiles::ContentRoot(content);

  engine::World world;
  if (demo) {
    engine::DemoScene::Build(world);
    options.scene.clear();  // run the demo's objects instead of loading a scene
  }
  engine::Application app(options);
  return app.Run(world);
}
