// Rendered frames of the demo scene and of the shipped main scene, and the cold start, at
// 540x960 on Mesa's software rasterizer under a private Xvfb (LP_NUM_THREADS=2, as on a
// small CI machine). Counts our own heap too: allocations per frame and the bytes held.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "bench/SceneBench.h"
#include "engine/input/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/DemoScene.h"
#include "engine/render/GL.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UISystem.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/VirtualDisplay.h"

using namespace engine;
using clock_type = std::chrono::steady_clock;

namespace {
test::VirtualDisplay& Display() {
  setenv("LP_NUM_THREADS", "2", 0);
  static test::VirtualDisplay display;
  return display;
}

double Ms(clock_type::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void Report(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["max_ms"] = ms.back();
}

// One frame of the world: simulation, drawing, optionally the swap to the X server, and
// waiting for the rasterizer to finish.
void BM_RenderedFrame(benchmark::State& state) {
  if (!Display().ok()) {
    state.SkipWithError(Display().reason().c_str());
    return;
  }
  Window::Options o;
  o.vsync = false;
  std::string error;
  auto window = Window::Create(o, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  World world;
  DemoScene::Build(world, int(state.range(0)));
  bool present = state.range(1) != 0;
  RenderSystem& rs = world.System<RenderSystem>();
  if (!rs.AttachContext(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  rs.SetTargetSize(window->drawableWidth(), window->drawableHeight());
  for (int i = 0; i < 10; ++i) world.Frame(1.0f / 60);  // warm caches and buffers
  glFinish();
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = clock_type::now();
    world.Frame(1.0f / 60);
    if (present) window->Present();
    glFinish();
    ms.push_back(Ms(clock_type::now() - t0));
  }
  Report(state, ms);
  state.counters["renderers"] = rs.stats().meshInstances;
  state.counters["draw_calls"] = rs.stats().drawCalls;
  rs.DetachContext();
}
// Arguments: extra renderers (a full shop holds about 1500), and whether to present.
BENCHMARK(BM_RenderedFrame)
    ->ArgsProduct({{0, 1500}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);

// The main scene as the windowed game draws it: world, labels and the interface, swapped to
// the X server, waited for. Also the heap our code holds (the GL driver's is not counted)
// and how many allocations a frame makes once the scene has settled.
void BM_MainSceneRenderedFrame(benchmark::State& state) {
  if (!Display().ok()) {
    state.SkipWithError(Display().reason().c_str());
    return;
  }
  bench::TempBenchSave save("meadow_bench_render", state);
  if (!save.ok()) return;
  std::string error;
  Window::Options o;
  o.vsync = false;
  auto window = Window::Create(o, error);
  if (!window) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    World world;
    RenderSystem& rs = world.System<RenderSystem>();
    if (!rs.AttachContext(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    const int w = window->drawableWidth(), h = window->drawableHeight();
    rs.SetTargetSize(w, h);
    Input::SetScreenSize(w, h);
    auto& ui = world.System<UISystem>();
    ui.SetScreenSize({float(w), float(h)});
    rs.SetOverlay(&ui.drawList());
    if (!bench::LoadScene(world, std::string(MEADOW_SOURCE_DIR) + "/content", "main", state)) {
      rs.DetachContext();
      return;
    }
    // Settle: starts, layouts, buffers, and the automatic bed growing its three roses.
    for (int i = 0; i < 420; ++i) world.Frame(1.0f / 60);
    glFinish();
    std::vector<double> ms;
    ms.reserve(1000);
    const uint64_t before = test::Allocations::count.load();
    for (auto _ : state) {
      auto t0 = clock_type::now();
      world.Frame(1.0f / 60);
      window->Present();
      glFinish();
      ms.push_back(Ms(clock_type::now() - t0));
    }
    const uint64_t allocations = test::Allocations::count.load() - before;
    Report(state, ms);
    state.counters["allocs_per_frame"] = double(allocations) / double(ms.size());
    state.counters["game_heap_MiB"] = double(test::Allocations::liveBytes.load()) / (1 << 20);
    state.counters["renderers"] = rs.stats().meshInstances;
    state.counters["draw_calls"] = rs.stats().drawCalls;
    rs.SetOverlay(nullptr);
    rs.DetachContext();
  }
}
BENCHMARK(BM_MainSceneRenderedFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

// Window, context, shaders and the first frame on screen.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
  if (!Display().ok()) {
    state.SkipWithError(Display().reason().c_str());
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    auto t0 = clock_type::now();
    std::string error;
    auto window = Window::Create({}, error);
    if (!window) {
      state.SkipWithError(error.c_str());
      return;
    }
    World world;
    DemoScene::Build(world);
    RenderSystem& rs = world.System<RenderSystem>();
    if (!rs.AttachContext(error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    rs.SetTargetSize(window->drawableWidth(), window->drawableHeight());
    world.Frame(1.0f / 60);
    window->Present();
    glFinish();
    ms.push_back(Ms(clock_type::now() - t0));
    rs.DetachContext();
  }
  Report(state, ms);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
