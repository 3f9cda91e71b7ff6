#include <benchmark/benchmark.h>

#include "engine/scene/World.h"

namespace {

class Ticker : public engine::Component {
 public:
  void Update() override { ++ticks; }
  int ticks = 0;
};

// Frame overhead of the loop itself: every component overrides Update with almost nothing.
void BM_FrameWithUpdaters(benchmark::State& state) {
  engine::World world;
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) world.CreateObject("ticker")->AddComponent<Ticker>();
  world.Frame(1 / 60.f);  // Start runs once, outside the measurement
  for (auto _ : state) world.Frame(1 / 60.f);
  state.SetLabel("per frame");
}
BENCHMARK(BM_FrameWithUpdaters)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
