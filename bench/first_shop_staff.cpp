#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/SceneBench.h"
#include "game/shop/CustomerGenerator.h"
#include "game/shop/MagazineManager.h"
#include "tests/support/StaffedShop.h"

namespace {

// The logic frame of the shipped first shop with every station bought and every worker
// hired (both pumps automated), six customers in it: the shop running by itself, as a long
// idle session plays it. p99 is of single frames.
void BM_StaffedFirstShopLogicFrame(benchmark::State& state) {
  bench::TempBenchSave save("meadow_bench_first_shop_staff", state);
  if (!save.ok()) return;
  const std::string root = std::string(MEADOW_SOURCE_DIR) + "/content";
  {
    engine::World staffing;
    if (!bench::LoadScene(staffing, root, "main", state)) return;
    staffing.Step(0.1f);
    std::string error;
    if (!test::StaffTheFirstShop(staffing, error)) return state.SkipWithError(error.c_str());
  }
  // A second start on that save: the pumps come up automated as a player finds them.
  engine::World world;
  if (!bench::LoadScene(world, root, "main", state)) return;
  auto* generator = world.FindObjectOfType<CustomerGenerator>();
  if (!generator) return state.SkipWithError("the main scene has no customer generator");
  for (auto& s : generator->generationSettings) s.maxCustomers = 6;
  for (int i = 0; i < 60 * 60; ++i) world.Frame(1.0f / 60);  // a minute: everybody at work
  auto* shop = world.Find("FlowerMarket")->GetComponent<MagazineManager>();
  std::vector<double> frames;
  frames.reserve(1 << 20);
  double customers = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    world.Frame(1.0f / 60);
    frames.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    customers += shop->wisitorsCount;
  }
  std::sort(frames.begin(), frames.end());
  if (!frames.empty()) {
    state.counters["p99_us"] = frames[static_cast<size_t>(0.99 * (frames.size() - 1))];
    state.counters["customers"] = customers / static_cast<double>(frames.size());
  }
  state.SetLabel("per frame");
}
BENCHMARK(BM_StaffedFirstShopLogicFrame)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
