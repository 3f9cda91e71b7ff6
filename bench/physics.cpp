#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

namespace {

using engine::GameObject;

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

// A 60 x 60 m shop: 100 walking bodies among 450 trigger zones and 450 solid stations.
void BuildShop(engine::World& world) {
  std::mt19937 rng(11);
  auto range = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  for (int i = 0; i < 900; ++i) {
    GameObject* g = world.CreateObject("station");
    g->transform()->SetPosition({range(-30, 30), 0, range(-30, 30)});
    g->transform()->SetEulerAngles({0, range(0, 90), 0});
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = {range(0.5f, 3), 1, range(0.5f, 3)};
    box->isTrigger = i % 2 == 0;
    if (box->isTrigger) g->AddComponent<Counter>();
  }
  for (int i = 0; i < 100; ++i) {
    GameObject* g = world.CreateObject("walker");
    g->transform()->SetPosition({range(-27, 27), 0, range(-27, 27)});
    auto* body = g->AddComponent<engine::Rigidbody>();
    body->isKinematic = i % 2 == 0;
    if (body->isKinematic) {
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
}

void BM_FixedStepThousandColliders(benchmark::State& state) {
  engine::World world;
  BuildShop(world);
  world.Frame(0.02f);
  g_events = 0;
  for (auto _ : state) world.Frame(0.02f);  // exactly one fixed step per frame
  state.counters["events/step"] = benchmark::Counter(g_events, benchmark::Counter::kAvgIterations);
  state.counters["overlaps"] =
      static_cast<double>(world.System<engine::PhysicsSystem>().overlapCount());
}
BENCHMARK(BM_FixedStepThousandColliders)->Unit(benchmark::kMicrosecond);

// The same while one station swells every step (a zone's scale tween): the static grid is
// rebuilt each step.
void BM_FixedStepWithAStationMoving(benchmark::State& state) {
  engine::World world;
  BuildShop(world);
  world.Frame(0.02f);
  engine::Transform* zone = world.roots().front();
  float grow = 0;
  for (auto _ : state) {
    grow = grow > 0.3f ? 0 : grow + 0.01f;
    zone->SetLocalScale(glm::vec3(1 + grow, 1, 1 + grow));
    world.Frame(0.02f);
  }
}
BENCHMARK(BM_FixedStepWithAStationMoving)->Unit(benchmark::kMicrosecond);

}  // namespace
