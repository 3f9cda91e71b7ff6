#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavObstacle.h"
#include "engine/nav/NavSystem.h"
#include "engine/scene/World.h"

namespace {

using namespace engine;

constexpr float kHalf = 20;  // a 40 x 40 m shop

// Thirty stations in rows with aisles between them, like a shop floor.
std::vector<glm::vec3> StationSpots() {
  std::vector<glm::vec3> out;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 6; ++col) out.push_back({-15 + col * 6.0f, 0.5f, -14 + row * 7.0f});
  return out;
}
const glm::vec3 kStationSize(2.5f, 1, 1.5f);

void BM_NavMeshBuild(benchmark::State& state) {
  NavBuildInput in;
  in.floors.push_back({glm::mat4(1), {0, -0.05f, 0}, {2 * kHalf, 0.1f, 2 * kHalf}});
  for (glm::vec3 p : StationSpots()) in.obstacles.push_back({glm::mat4(1), p, kStationSize});
  std::string error;
  for (auto _ : state) {
    NavMeshPtr mesh = NavMeshBuilder::Build(in, error);
    if (!mesh) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(mesh.get());
  }
}
BENCHMARK(BM_NavMeshBuild)->Unit(benchmark::kMillisecond);

void BM_CrowdUpdate(benchmark::State& state) {
  Log::SetConsoleLevel(LogLevel::Error);
  const int count = static_cast<int>(state.range(0));
  World world;
  auto* floor = world.CreateObject("Floor")->AddComponent<NavFloor>();
  floor->transform()->SetPosition({0, -0.05f, 0});
  floor->size = {2 * kHalf, 0.1f, 2 * kHalf};
  for (glm::vec3 p : StationSpots()) {
    auto* o = world.CreateObject("Station")->AddComponent<NavObstacle>();
    o->transform()->SetPosition(p);
    o->size = kStationSize;
  }
  NavSystem& nav = world.System<NavSystem>();
  nav.EnsureBuilt();

  std::mt19937 rng(7);
  std::uniform_real_distribution<float> coord(-kHalf + 1, kHalf - 1);
  auto randomPoint = [&] {
    glm::vec3 p;
    while (!nav.SamplePosition({coord(rng), 0, coord(rng)}, 1, p)) {
    }
    return p;
  };
  std::vector<NavAgent*> agents;
  for (int i = 0; i < count; ++i) {
    auto* g = world.CreateObject("Customer");
    g->transform()->SetPosition(randomPoint());
    agents.push_back(g->AddComponent<NavAgent>());
    agents.back()->SetDestination(randomPoint());
  }
  world.Step(1);  // paths planned, everyone under way

  for (auto _ : state) {
    for (NavAgent* a : agents)
      if (a->reachedEndOfPath()) a->SetDestination(randomPoint());
    world.Frame(1.0f / 60.0f);
  }
  state.counters["per_agent"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdUpdate)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
