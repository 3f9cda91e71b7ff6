#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <random>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

// Counts heap allocations, so each benchmark reports how many a steady step makes.
namespace {
std::atomic<int64_t> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; GCC's check sees only the new and the free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using engine::GameObject;

// Bracket the fixed step of every other system, so only the physics step is counted.
int64_t g_stepStart = 0, g_stepAllocations = 0;
class StepStart : public engine::WorldSystem {
 public:
  explicit StepStart(engine::World&) {}
  int Order() const override { return std::numeric_limits<int>::min(); }
  void FixedStep(engine::World&) override { g_stepStart = g_allocations.load(); }
};
class StepEnd : public engine::WorldSystem {
 public:
  explicit StepEnd(engine::World&) {}
  int Order() const override { return std::numeric_limits<int>::max(); }
  void FixedStep(engine::World&) override { g_stepAllocations += g_allocations - g_stepStart; }
};

// Runs the measured steps and reports the allocations the physics step made in them.
template <class F>
void Measure(benchmark::State& state, engine::World& world, F&& step) {
  world.System<StepStart>();
  world.System<StepEnd>();
  g_stepAllocations = 0;
  for (auto _ : state) step();
  state.counters["allocs/step"] = benchmark::Counter(static_cast<double>(g_stepAllocations),
                                                     benchmark::Counter::kAvgIterations);
}

int g_events = 0;

class Counter : public engine::Component {
 public:
  void OnTriggerEnter(engine::Collider&) override { ++g_events; }
  void OnTriggerStay(engine::Collider&) override { ++g_events; }
  void OnTriggerExit(engine::Collider&) override { ++g_events; }
};

// Walks a circle through MovePosition, like a character steered every step.
class Circler : public engine::Component {
 public:
  glm::vec3 centre{0};
  float radius = 3, phase = 0, speed = 1;
  void FixedUpdate() override {
    phase += speed * world().time().fixedDeltaTime;
    auto* body = gameObject()->GetComponent<engine::Rigidbody>();
    body->MovePosition(centre + glm::vec3(std::cos(phase), 0, std::sin(phase)) * radius);
  }
};

// Bobs its object up and down every frame by hand, like a money pickup lying about: a
// trigger without a body that moves.
class Bobber : public engine::Component {
 public:
  float phase = 0;
  void Update() override {
    phase += world().time().deltaTime * 4;
    glm::vec3 p = transform()->localPosition();
    p.y = 0.3f + 0.1f * std::sin(phase);
    transform()->SetLocalPosition(p);
  }
};

using Random = std::function<float(float, float)>;

// Stations over a 60 x 60 m floor, every other one a trigger zone.
void AddStations(engine::World& world, const Random& range, int count) {
  for (int i = 0; i < count; ++i) {
    GameObject* g = world.CreateObject("station");
    g->transform()->SetPosition({range(-30, 30), 0, range(-30, 30)});
    g->transform()->SetEulerAngles({0, range(0, 90), 0});
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = {range(0.5f, 3), 1, range(0.5f, 3)};
    box->isTrigger = i % 2 == 0;
    if (box->isTrigger) g->AddComponent<Counter>();
  }
}

// A character's capsule on a body: kinematic ones walk circles, the others drift.
void AddWalker(engine::World& world, const Random& range, bool kinematic) {
  GameObject* g = world.CreateObject("walker");
  g->transform()->SetPosition({range(-27, 27), 0, range(-27, 27)});
  auto* body = g->AddComponent<engine::Rigidbody>();
  body->isKinematic = kinematic;
  if (kinematic) {
    auto* walk = g->AddComponent<Circler>();
    walk->centre = g->transform()->position();
    walk->phase = range(0, 6.28f);
    walk->speed = range(0.5f, 2);
  } else {
    body->velocity = {range(-2, 2), 0, range(-2, 2)};
  }
  auto* capsule = g->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.3f;
  capsule->height = 1.8f;
  g->AddComponent<Counter>();
}

Random Seeded(unsigned seed) {
  auto rng = std::make_shared<std::mt19937>(seed);
  return [rng](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(*rng); };
}

// A 60 x 60 m shop: 100 walking bodies among 450 trigger zones and 450 solid stations.
void BuildShop(engine::World& world) {
  Random range = Seeded(11);
  AddStations(world, range, 900);
  for (int i = 0; i < 100; ++i) AddWalker(world, range, i % 2 == 0);
}

void BM_FixedStepThousandColliders(benchmark::State& state) {
  engine::World world;
  BuildShop(world);
  world.Frame(0.02f);
  g_events = 0;
  Measure(state, world, [&] { world.Frame(0.02f); });  // exactly one fixed step per frame
  state.counters["events/step"] = benchmark::Counter(g_events, benchmark::Counter::kAvgIterations);
  state.counters["overlaps"] =
      static_cast<double>(world.System<engine::PhysicsSystem>().overlapCount());
}
BENCHMARK(BM_FixedStepThousandColliders)->Unit(benchmark::kMicrosecond);

// The same while one station swells every step (a zone's scale tween): that station moves
// out of the still grid and is handled with the bodies.
void BM_FixedStepWithAStationMoving(benchmark::State& state) {
  engine::World world;
  BuildShop(world);
  world.Frame(0.02f);
  engine::Transform* zone = world.roots().front();
  float grow = 0;
  Measure(state, world, [&] {
    grow = grow > 0.3f ? 0 : grow + 0.01f;
    zone->SetLocalScale(glm::vec3(1 + grow, 1, 1 + grow));
    world.Frame(0.02f);
  });
}
BENCHMARK(BM_FixedStepWithAStationMoving)->Unit(benchmark::kMicrosecond);

// 1,000 colliders of which 100 move: 900 stations stand still while 50 bodies walk and 50
// money pickups (triggers without a body) bob in place.
void BM_FixedStepHundredMoving(benchmark::State& state) {
  engine::World world;
  Random range = Seeded(5);
  AddStations(world, range, 900);
  for (int i = 0; i < 50; ++i) AddWalker(world, range, true);
  for (int i = 0; i < 50; ++i) {
    GameObject* g = world.CreateObject("money");
    g->transform()->SetPosition({range(-27, 27), 0.3f, range(-27, 27)});
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = {0.4f, 0.1f, 0.2f};
    box->isTrigger = true;
    g->AddComponent<Bobber>()->phase = range(0, 6.28f);
    g->AddComponent<Counter>();
  }
  world.Frame(0.02f);
  g_events = 0;
  Measure(state, world, [&] { world.Frame(0.02f); });
  state.counters["events/step"] = benchmark::Counter(g_events, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FixedStepHundredMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
