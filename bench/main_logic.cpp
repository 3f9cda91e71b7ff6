#include <benchmark/benchmark.h>

#include <string>

#include "bench/SceneBench.h"
#include "engine/input/Input.h"

namespace {

// The logic frame of the first shop as a headless run plays it (no rendering), with the
// player walking a square through the shop so movement, triggers and stations all work.
void BM_MainSceneLogicFrame(benchmark::State& state) {
  bench::TempBenchSave save("meadow_bench_main", state);
  if (!save.ok()) return;
  {
    engine::World world;
    if (!bench::LoadScene(world, std::string(MEADOW_SOURCE_DIR) + "/content", "main", state))
      return;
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
}
BENCHMARK(BM_MainSceneLogicFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
