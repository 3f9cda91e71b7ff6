#include <benchmark/benchmark.h>

#include "engine/routine/Routine.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"

namespace {

class Waiter : public engine::Component {
 public:
  engine::Routine Loop(float wait) {
    for (;;) {
      ++wakes;
      if (wait > 0)
        co_await engine::WaitForSeconds{wait};
      else
        co_await engine::NextFrame{};
    }
  }
  int wakes = 0;
};

// 10,000 suspended routines in 100 owners; the wait decides how many wake per frame.
void RunRoutines(benchmark::State& state, float wait, float spread = 0) {
  engine::World world;
  constexpr int kOwners = 100, kPerOwner = 100;
  for (int o = 0; o < kOwners; ++o) {
    auto* w = world.CreateObject("waiter")->AddComponent<Waiter>();
    for (int i = 0; i < kPerOwner; ++i) {
      engine::StartRoutine(w, w->Loop(wait + spread * static_cast<float>(i)));
      // Spread the starts over a few frames, as a real shop would.
      if ((o * kPerOwner + i) % 2500 == 2499) world.Frame(1 / 60.f);
    }
  }
  for (auto _ : state) world.Frame(1 / 60.f);
  state.SetLabel("per frame, 10000 routines");
}

void BM_RoutinesWaitingSeconds(benchmark::State& state) {
  RunRoutines(state, 0.05f);
}
// Every routine waits a slightly different span: no two wake at the same instant.
void BM_RoutinesWaitingVariedSeconds(benchmark::State& state) {
  RunRoutines(state, 0.05f, 0.0001f);
}
void BM_RoutinesWaitingAFrame(benchmark::State& state) {
  RunRoutines(state, 0);
}
void BM_RoutinesAsleep(benchmark::State& state) {
  RunRoutines(state, 1e6f);
}
BENCHMARK(BM_RoutinesWaitingSeconds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesWaitingVariedSeconds)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesWaitingAFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesAsleep)->Unit(benchmark::kMicrosecond);

// 10,000 transforms bobbing for ever (endless yoyo moves).
void BM_Tweens(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 10000; ++i) {
    engine::Transform* t = world.CreateObject("bob")->transform();
    engine::Tweens::LocalMove(t, {0, 1, 0}, 0.5f + 0.0001f * i)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::InOutSine);
  }
  world.Frame(1 / 60.f);
  for (auto _ : state) world.Frame(1 / 60.f);
  state.SetLabel("per frame, 10000 tweens");
}
BENCHMARK(BM_Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
