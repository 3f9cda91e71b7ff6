#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "engine/render/Animator.h"
#include "engine/routine/Routine.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/World.h"
#include "engine/serialize/Asset.h"
#include "game/shop/CassaObject.h"
#include "game/shop/Customer.h"
#include "game/shop/CustomerGenerationFabrique.h"
#include "game/shop/CustomerGenerator.h"
#include "game/shop/CustomerQueueLine.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/stations/ObjectVitrine.h"
#include "tests/support/FixedSeed.h"

namespace {

constexpr float kFrame = 1.0f / 60;

// A shop built in code: a floor, rose vitrines along the back wall, one cash desk by the
// door, and the generator keeping `cap` customers in it. The bench plays the desk's part: it
// pays the customer on the desk's first place every `serveEvery` seconds, so customers keep
// walking in, taking, queuing and walking out.
struct ShopScene {
  engine::World world;
  CassaObject* desk = nullptr;
  std::vector<ObjectVitrine*> vitrines;
  MagazineManager* shop = nullptr;

  ShopScene(glm::vec2 size, int vitrineCount, int cap, float spawnDelay) {
    test::SeedTheGame();  // the same customers in every run
    auto* floor = world.CreateObject("floor")->AddComponent<engine::NavFloor>();
    floor->transform()->SetPosition({0, -0.05f, 0});
    floor->size = {size.x, 0.1f, size.y};
    auto good = std::make_unique<ObjectSettings>();
    good->cost = 2;
    auto* rose = static_cast<ObjectSettings*>(
        engine::AssetDatabase::Add("bench-rose-" + std::to_string(size.x), std::move(good)));

    auto* shopObject = world.CreateObject("shop");
    auto* itemTemplate = world.CreateObject("rose");
    itemTemplate->transform()->SetPosition({-500, 0, -500});
    itemTemplate->AddComponent<CollectableObject>()->objectSettings = rose;
    std::vector<Magazines::MagazineData> records;
    for (int i = 0; i < vitrineCount; ++i) {
      auto* g = world.CreateObject("vitrine", shopObject->transform());
      const float x = (static_cast<float>(i) + 0.5f) / static_cast<float>(vitrineCount) - 0.5f;
      g->transform()->SetPosition({x * (size.x - 2), 0, size.y / 2 - 2});
      auto* v = g->AddComponent<ObjectVitrine>();
      v->objectToView = rose;
      v->objectToGenerate = itemTemplate->GetComponent<CollectableObject>();
      v->objectsCount = 400;
      auto* place = world.CreateObject("customerTarget", g->transform());
      place->transform()->SetPosition(g->transform()->position() + glm::vec3(0, 0, -1.2f));
      v->customerTargets.emplace_back(place->transform());
      vitrines.push_back(v);
      Magazines::MagazineData r;
      r.magazineObject = v;
      r.bought = true;
      r.currentObjectsCount = 400;
      records.push_back(r);
    }
    auto* d = world.CreateObject("desk", shopObject->transform());
    d->transform()->SetPosition({size.x / 2 - 3, 0, -size.y / 2 + 3});
    desk = d->AddComponent<CassaObject>();
    auto* place = world.CreateObject("customerTarget", d->transform());
    place->transform()->SetPosition(d->transform()->position() + glm::vec3(-1.5f, 0, 0));
    place->transform()->SetEulerAngles({0, 90, 0});
    desk->customerTarget = place->transform();
    Magazines::MagazineData r;
    r.magazineObject = desk;
    r.bought = true;
    records.push_back(r);
    auto* spawn = world.CreateObject("spawn", shopObject->transform());
    spawn->transform()->SetPosition({-size.x / 2 + 4, 0, -size.y / 2 + 1});
    shop = shopObject->AddComponent<MagazineManager>();
    shop->generationSpawnPoints = {spawn->transform()};

    world.BeginBatch();
    auto* registry = world.CreateObject("registry")->AddComponent<Magazines>();
    registry->magazineObjects = records;
    registry->magazineList = {shop};
    world.EndBatch();

    auto* tmpl = world.CreateObject("customerTemplate");
    tmpl->AddComponent<engine::NavAgent>()->speed = 3;
    tmpl->AddComponent<engine::Animator>();
    auto* c = tmpl->AddComponent<Customer>();
    c->customerAnimator = tmpl->GetComponent<engine::Animator>();
    c->resourcesHolder = world.CreateObject("hands", tmpl->transform())->transform();
    tmpl->SetActive(false);
    auto* gen = world.CreateObject("generator");
    gen->AddComponent<CustomerGenerationFabrique>()->customerPrefab = c;
    auto* generator = gen->AddComponent<CustomerGenerator>();
    CustomerGenerator::CustomerGenerationSettings s(1, cap);
    s.wantedProductsCountRange = {1, 3};
    generator->generationSettings = {s};
    generator->spawnDelay = spawnDelay;
  }

  float sinceServe = 0;
  void Frame(float serveEvery) {
    world.Frame(kFrame);
    sinceServe += kFrame;
    if (sinceServe < serveEvery) return;
    sinceServe = 0;
    CustomerQueueLine* line = desk->customerTarget->gameObject()->GetComponent<CustomerQueueLine>();
    if (Customer* first = line ? line->front() : nullptr)
      engine::StartRoutine(first, first->CheckCustomerExitState());
    for (ObjectVitrine* v : vitrines)
      if (v->currentCount() < 50) v->Initialize(true, false, 0, 400);
  }
};

struct Save {
  std::filesystem::path dir;
  Save() {
    dir = std::filesystem::temp_directory_path() / ("meadow_bench_cust_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    engine::SaveStore::OpenMain(dir);
  }
  ~Save() { std::filesystem::remove_all(dir); }
};

void Run(benchmark::State& state, ShopScene& scene, float warmUp, float serveEvery) {
  // Measured once customers have had time to walk in, take, queue and be served.
  for (int i = 0; i < static_cast<int>(warmUp * 60); ++i) scene.Frame(serveEvery);
  double customers = 0;
  for (auto _ : state) {
    scene.Frame(serveEvery);
    customers += scene.shop->wisitorsCount;
  }
  const double perFrame = customers / static_cast<double>(state.iterations());
  state.counters["customers"] = perFrame;
  state.counters["served"] = scene.shop->customersServed;
}

// The first shop's size (10 x 14 m), one rose vitrine and the desk, with six customers
// walking, taking and queuing; the desk serves one every 3.1 s.
void BM_FirstShopSixCustomers(benchmark::State& state) {
  Save save;
  ShopScene scene({10, 14}, 1, 6, 1);
  Run(state, scene, 20, 3.1f);
}
BENCHMARK(BM_FirstShopSixCustomers)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// One large shop (60 x 60 m, ten vitrines) with N customers; served every 0.1 s. Cost per
// customer is the frame time over the `customers` counter.
void BM_LargeShopCustomers(benchmark::State& state) {
  Save save;
  const int cap = static_cast<int>(state.range(0));
  ShopScene scene({60, 60}, 10, cap, 0.02f);
  Run(state, scene, 60, 0.1f);
}
BENCHMARK(BM_LargeShopCustomers)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(1500);

}  // namespace
