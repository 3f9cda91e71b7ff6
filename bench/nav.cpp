#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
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

// A shop floor with its stations, navmesh built.
struct Shop {
  World world;
  NavSystem& nav;
  std::mt19937 rng;

  explicit Shop(unsigned seed = 7) : nav(world.System<NavSystem>()), rng(seed) {
    Log::SetConsoleLevel(LogLevel::Error);
    auto* floor = world.CreateObject("Floor")->AddComponent<NavFloor>();
    floor->transform()->SetPosition({0, -0.05f, 0});
    floor->size = {2 * kHalf, 0.1f, 2 * kHalf};
    for (glm::vec3 p : StationSpots()) {
      auto* o = world.CreateObject("Station")->AddComponent<NavObstacle>();
      o->transform()->SetPosition(p);
      o->size = kStationSize;
    }
    nav.EnsureBuilt();
  }
  // A random point of the floor within `range` of `around`.
  glm::vec3 RandomPoint(glm::vec3 around = {0, 0, 0}, float range = kHalf - 1) {
    std::uniform_real_distribution<float> d(-range, range);
    glm::vec3 p;
    for (;;) {
      glm::vec3 q(around.x + d(rng), 0, around.z + d(rng));
      if (std::abs(q.x) < kHalf - 1 && std::abs(q.z) < kHalf - 1 &&
          glm::distance(q, around) <= range && nav.SamplePosition(q, 1, p))
        return p;
    }
  }
  NavAgent* Customer(glm::vec3 at) {
    auto* g = world.CreateObject("Customer");
    g->transform()->SetPosition(at);
    return g->AddComponent<NavAgent>();
  }
};

void BM_CrowdUpdate(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Shop shop;
  World& world = shop.world;
  auto randomPoint = [&] { return shop.RandomPoint(); };
  std::vector<NavAgent*> agents;
  for (int i = 0; i < count; ++i) {
    agents.push_back(shop.Customer(randomPoint()));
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

// Every customer of a desk walks to its one customer place at once, from the vitrines
// around the shop (up to 15 m away). game_seconds: until the last one reports arrival.
void BM_DeskCrowd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  constexpr float kFrame = 1.0f / 60.0f, kLimit = 10;
  double worst = 0;
  unsigned seed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Shop shop(++seed);  // a different crowd each time
    // In front of the middle station of the front row, like a cash desk's customer place.
    const glm::vec3 place = StationSpots()[2] + glm::vec3(0, -0.5f, 1.5f);
    std::vector<NavAgent*> customers;
    for (int i = 0; i < count; ++i) {
      customers.push_back(shop.Customer(shop.RandomPoint(place, 15)));
      customers.back()->SetDestination(place);
    }
    state.ResumeTiming();
    float t = 0;
    auto arrived = [&] {
      for (NavAgent* a : customers)
        if (!a->reachedEndOfPath() || a->pathPending()) return false;
      return true;
    };
    while (!arrived() && t < 60) shop.world.Frame(kFrame), t += kFrame;
    worst = std::max(worst, static_cast<double>(t));
  }
  state.counters["game_seconds"] = worst;
  if (worst > kLimit) state.SkipWithError("customers still walking after 10 s of game time");
}
BENCHMARK(BM_DeskCrowd)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
