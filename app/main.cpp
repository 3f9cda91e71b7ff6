#include <CLI/CLI.hpp>

#include "engine/platform/Application.h"
#include "engine/serialize/SceneFiles.h"
#include "game/core/GameInfo.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  std::string content;
  double seconds = 0;
  uint64_t seed = 0;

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
  CLI11_PARSE(cli, argc, argv);

  if (*secondsOption) options.seconds = seconds;
  if (*seedOption) options.seed = seed;
  options.contentDir = engine::SceneFiles::ContentRoot(content);

  engine::World world;
  engine::Application app(options);
  return app.Run(world);
}
