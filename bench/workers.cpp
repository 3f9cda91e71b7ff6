#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/SceneBench.h"
#include "game/staff/WorkerObject.h"

namespace {

// The logic frame of a shop run by its staff (cashier, wrapper and a rose placer watering,
// harvesting and stocking), all hired, of the shipped prefabs. p99 is of single frames.
void BM_StaffedShopLogicFrame(benchmark::State& state) {
  bench::TempBenchSave save("meadow_bench_staff", state);
  if (!save.ok()) return;
  engine::World world;
  if (!bench::LoadScene(world, std::string(MEADOW_FIXTURES) + "/staff", "staff", state)) return;
  world.Frame(1.0f / 60);
  for (const char* post : {"Shop/CashierPost", "Shop/WrapperPost", "Shop/RosePlacerPost"})
    world.Find(post)->GetComponent<WorkerObject>()->OnBuy();
  for (int i = 0; i < 600; ++i) world.Frame(1.0f / 60);  // everybody at work
  std::vector<double> frames;
  frames.reserve(1 << 20);
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    world.Frame(1.0f / 60);
    frames.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty())
    state.counters["p99_us"] = frames[static_cast<size_t>(0.99 * (frames.size() - 1))];
  state.SetLabel("per frame");
}
BENCHMARK(BM_StaffedShopLogicFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
