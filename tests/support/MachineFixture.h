#pragma once

#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/render/WorldLabel.h"
#include "game/shop/Money.h"
#include "game/shop/MoneyCollector.h"
#include "game/stations/ExportMachineObject.h"
#include "game/stations/ObjectCreatorMachine.h"
#include "tests/support/ShopFixture.h"

namespace test {

// Shop scenes with creator machines and export machines, built in code.
class MachineFixture : public ShopFixture {
 protected:
  // A 2 x 2 x 2 trigger zone of a station at `at` (world).
  ZoneTrigger* ZoneAt(engine::GameObject* station, glm::vec3 at, Utils::WorkerType type) {
    ZoneTrigger* zone = Zone(station, type);
    zone->transform()->SetPosition(at);
    return zone;
  }
  engine::Transform* Marker(engine::Transform* parent, const std::string& name, glm::vec3 at) {
    auto* g = world->CreateObject(name, parent);
    g->transform()->SetPosition(at);
    return g->transform();
  }

  // A machine at `at` turning `input` into `product`; inputs in its zone there, products
  // taken 4 m in front of it (+z).
  ObjectCreatorMachine* Machine(const std::string& name, glm::vec3 at, ObjectSettings* input,
                                ObjectSettings* product, int slots) {
    auto* m = Station<ObjectCreatorMachine>(name, at, slots);
    m->objectToView = input;
    m->generatedObjectPrefab = Template(product);
    m->currentCountText = m->gameObject()->AddComponent<engine::WorldLabel>();
    m->exitProductZoneTrigger =
        ZoneAt(m->gameObject(), at + glm::vec3(0, 0, 4), Utils::WorkerType::Filler);
    m->objectMakePosition = Marker(m->transform(), "mouth", at + glm::vec3(0, 2, 0));
    for (int i = 0; i < slots; ++i)
      m->objectPositions.emplace_back(
          Marker(m->transform(), "out" + std::to_string(i),
                 at + glm::vec3(0.5f * static_cast<float>(i), 1, 3)));
    m->workerExitTarget = Marker(m->transform(), "exit", at + glm::vec3(0, 0, 4));
    return m;
  }
  glm::vec3 ProductZone(const ObjectCreatorMachine* m) {
    return m->exitProductZoneTrigger->transform()->position();
  }

  // A money pickup template lying far away.
  Money* MoneyTemplate() {
    auto* g = world->CreateObject("money");
    g->transform()->SetPosition({-100, 0, 100});
    return g->AddComponent<Money>();
  }

  // An export machine at `at` for `good`: a cart that travels 30 m along +x, a money grid
  // beside it and the collector zone over the grid (5 m along -x).
  ExportMachineObject* Export(const std::string& name, glm::vec3 at, ObjectSettings* good,
                              int slots) {
    auto* e = Station<ExportMachineObject>(name, at, slots);
    e->objectToView = good;
    e->objectToGenerate = Template(good);
    e->moneyObject = MoneyTemplate();
    auto* cart = world->CreateObject("cart", e->transform());
    cart->transform()->SetPosition(at);
    e->objectToMove = cart;
    for (auto& slot : e->objectsToSpawnPositions) slot->SetParent(cart->transform(), true);
    e->positionToMove = Marker(e->transform(), "far", at + glm::vec3(30, 0, 0));
    e->moneyInitPosition = Marker(e->transform(), "grid", at + glm::vec3(-5, 0, 0));
    e->moneyDistanceOffset = {0.5f, 0.2f, 0.3f};
    auto* collector = world->CreateObject("collector", e->transform());
    collector->transform()->SetPosition(at + glm::vec3(-5, 0, 0));
    auto* box = collector->AddComponent<engine::BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    e->moneyCollector = collector->AddComponent<MoneyCollector>();
    return e;
  }
  glm::vec3 CollectorZone(const ExportMachineObject* e) {
    return e->moneyCollector->transform()->position();
  }
};

}  // namespace test
