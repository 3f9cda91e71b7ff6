#include <CLI/CLI.hpp>
#include <cstdio>

#include "app/PlayScript.h"
#include "app/RunReport.h"
#include "engine/platform/Application.h"
#include "engine/render/DemoScene.h"
#include "engine/serialize/SceneFiles.h"
#include "game/core/GameInfo.h"

int main(int argc, char** argv) {
  engine::AppOptions options;
  std::string content, playScript, report, summarize;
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
  cli.add_option("--play-script", playScript,
                 "JSON list of timed inputs: {\"t\", \"axis\": [x, y]} or {\"t\", \"pointer\": "
                 "\"down\"|\"drag\"|\"up\", \"at\": [x, y]} (window pixels, top left)");
  cli.add_option("--report", report, "Write a JSON report of the run to this file when it ends");
  cli.add_option("--summarize", summarize, "Print a short account of a report file and exit");
  CLI11_PARSE(cli, argc, argv);

  if (!summarize.empty()) return RunReport::Summarize(summarize);

  if (*secondsOption) options.seconds = seconds;
  if (*seedOption) options.seed = seed;
  options.contentDir = engine::SceneFiles::ContentRoot(content);

  engine::World world;
  if (demo) {
    engine::DemoScene::Build(world);
    options.scene.clear();  // run the demo's objects instead of loading a scene
  }
  if (!playScript.empty()) {
    PlayScript script;
    std::string error;
    if (!PlayScript::Load(playScript, script, error)) {
      std::fprintf(stderr, "meadow: play script %s\n", error.c_str());
      return 1;
    }
    world.System<PlayScriptSystem>().SetScript(std::move(script));
  }
  world.System<FrameTimer>();  // frame times for the report and the run summary
  // The account printed at the end of a run (--summary, and make play without a display).
  engine::Application::SetRunSummary(
      [](engine::World& w) { RunReport::Print(RunReport::Snapshot(w)); });
  engine::Application app(options);
  int status = app.Run(world);
  if (!report.empty()) {
    std::string error;
    if (!RunReport::Write(world, report, error)) {
      std::fprintf(stderr, "meadow: report %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }
  return status;
}
