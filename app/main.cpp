#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/BalanceReport.h"
#include "app/CommandLine.h"
#include "app/PlayScript.h"
#include "app/RunReport.h"
#include "engine/platform/Application.h"
#include "engine/render/DemoScene.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/shop/CustomerWatch.h"

// The exit code of an autoplayed game whose time ran out before its last step.
constexpr int kUnfinished = 4;

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {
engine::World* pageWorld = nullptr;
}

// What the game holds now, as the run report has it (the page's tests read the wallet).
extern "C" EMSCRIPTEN_KEEPALIVE const char* meadow_report() {
  static std::string text;
  text = pageWorld ? RunReport::Snapshot(*pageWorld).dump() : "{}";
  return text.c_str();
}
#endif

int main(int argc, char** argv) {
  CommandLine cl;
  if (auto exit = cl.Parse(argc, argv)) return *exit;
  engine::AppOptions& options = cl.options;
  const std::string &playScript = cl.playScript, &report = cl.report;
  if (!cl.summarize.empty()) return RunReport::Summarize(cl.summarize);

#ifdef __EMSCRIPTEN__
  // The page runs the frames after main has returned: what they use lives on the heap.
  engine::World& world = *new engine::World;
  pageWorld = &world;
#else
  engine::World world;
#endif
  if (cl.demo) {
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
  // The autoplayer starts a new game of its own and leaves the player's save alone.
  std::filesystem::path freshSave;
  if (cl.autoplay) {
    if (!cl.saveDirGiven) {
      std::string dir =
          (std::filesystem::temp_directory_path() / "meadow-autoplay-XXXXXX").string();
      if (!mkdtemp(dir.data())) {
        std::fprintf(stderr, "meadow: no fresh save directory for the autoplayer in %s\n",
                     dir.c_str());
        return 1;
      }
      freshSave = options.saveDir = dir;
    }
    world.System<AutoPlayer>().Start(options.seed.value_or(1), cl.playOn);
  }
  world.System<FrameTimer>();     // frame times for the report and the run summary
  world.System<CustomerWatch>();  // whether any customer is stuck, for the same
  // The account printed at the end of a run (--summary, and make play without a display).
  engine::Application::SetRunSummary(
      [](engine::World& w) { RunReport::Print(RunReport::Snapshot(w)); });
#ifdef __EMSCRIPTEN__
  engine::Application& app = *new engine::Application(options);
#else
  engine::Application app(options);
#endif
  int status = app.Run(world);
  if (!report.empty()) {
    std::string error;
    const bool written = cl.autoplay ? BalanceReport::Write(world, report, error)
                                     : RunReport::Write(world, report, error);
    if (!written) {
      std::fprintf(stderr, "meadow: report %s\n", error.c_str());
      if (status == 0) status = 1;
    }
  }
  if (cl.autoplay) {
    BalanceReport::Print(world);
    const AutoPlayer* player = world.FindSystem<AutoPlayer>();
    if (status == 0 && player && !player->log().complete()) status = kUnfinished;
  }
  if (!freshSave.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(freshSave, ec);
  }
  return status;
}
