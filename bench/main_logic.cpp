#include <benchmark/benchmark.h>

#include <string>

#include "bench/SceneBench.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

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

// The same shop with 400 money pickups lying about the floor (a busy desk's piles), every
// one bobbing, spinning and watching for the player; the player stands still.
void BM_ShopWith400MoneyLogicFrame(benchmark::State& state) {
  bench::TempBenchSave save("meadow_bench_money", state);
  if (!save.ok()) return;
  engine::World world;
  if (!bench::LoadScene(world, std::string(MEADOW_SOURCE_DIR) + "/content", "main", state)) return;
  engine::GameObject* note = world.Find("StartMoney/Money");
  if (!note) {
    state.SkipWithError("the main scene has no StartMoney/Money");
    return;
  }
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j)
      world.Instantiate(note, {-4.5f + 0.45f * float(i), 0, 2.0f + 0.3f * float(j)},
                        glm::quat(1, 0, 0, 0));
  world.Step(1.0f);
  for (auto _ : state) world.Frame(1.0f / 60);
  state.counters["objects"] = double(world.objectCount());
  state.SetLabel("per frame");
}
BENCHMARK(BM_ShopWith400MoneyLogicFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
