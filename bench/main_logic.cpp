#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/input/Input.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/World.h"
#include "engine/serialize/SceneFiles.h"

namespace {

// The logic frame of the first shop as a headless run plays it (no rendering), with the
// player walking a square through the shop so movement, triggers and stations all work.
void BM_MainSceneLogicFrame(benchmark::State& state) {
  const auto saveDir =
      std::filesystem::temp_directory_path() / ("meadow_bench_main_" + std::to_string(getpid()));
  std::filesystem::remove_all(saveDir);
  std::string error;
  if (!engine::SaveStore::OpenMain(saveDir, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    engine::World world;
    const std::string root = std::string(MEADOW_SOURCE_DIR) + "/content";
    engine::SceneFiles::Install(world, root);
    if (!world.LoadSceneNow("main", &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    world.Step(1.0f);  // Awake/Start and the first bed growth outside the measurement
    const float legs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    int64_t frame = 0;
    for (auto _ : state) {
      if (frame % 60 == 0) {
        const auto& leg = legs[(frame / 60) % 4];
        engine::Input::Feed().GamepadStick(leg[0], leg[1]);
      }
      world.Frame(1.0f / 60);
      ++frame;
    }
    engine::Input::Feed().Reset();
    state.SetLabel("per frame");
  }
  std::filesystem::remove_all(saveDir);
}
BENCHMARK(BM_MainSceneLogicFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
