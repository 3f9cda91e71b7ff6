#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "engine/render/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "game/shop/CassaObject.h"
#include "game/shop/Customer.h"
#include "game/shop/CustomerQueueLine.h"
#include "game/shop/MagazineManager.h"
#include "tests/support/ShopFixture.h"

namespace test {

// A shop on a walkable floor: a shop object owning the stations it is given, a registry over
// them, and customers walking on the navmesh. Stations are placed under the shop before it
// wakes, so it finds them; call Open() once every station is made.
class CustomerFixture : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    auto* floor = w().CreateObject("floor")->AddComponent<engine::NavFloor>();
    floor->transform()->SetPosition({0, -0.05f, 0});
    floor->size = {24, 0.1f, 24};
    rose = Good("rose");
    rose->cost = 2;
    tulip = Good("tulip");
    tulip->cost = 3;
  }

  // A desk with its customer place 1.5 m in front (toward -z), the line running back from it.
  CassaObject* Desk(const std::string& name, glm::vec3 at, bool wrapper = false) {
    auto* d = Station<CassaObject>(name, at, 0);
    d->wrapper = wrapper;
    auto* place = w().CreateObject("customerTarget", d->transform());
    place->transform()->SetPosition(at + glm::vec3(0, 0, -1.5f));
    place->transform()->SetEulerAngles({0, 0, 0});  // facing +z, toward the desk
    d->customerTarget = place->transform();
    return d;
  }
  ObjectVitrine* Stocked(const std::string& name, glm::vec3 at, ObjectSettings* good, int n) {
    ObjectVitrine* v = Vitrine(name, at, good, 8);
    initialCounts[v] = n;
    return v;
  }
  // The shop over every station made so far, and a registry of them all bought, in order.
  MagazineManager* Open(std::vector<MagazineObjects*> stations) {
    auto* g = w().CreateObject("shop");
    for (MagazineObjects* s : stations) s->transform()->SetParent(g->transform(), true);
    shop = g->AddComponent<MagazineManager>();
    std::vector<Magazines::MagazineData> records;
    for (MagazineObjects* s : stations) {
      auto it = initialCounts.find(s);
      records.push_back(Rec(s, true, false, 0, it == initialCounts.end() ? 0 : it->second));
    }
    registry = Registry(records);
    registry->magazineList = {shop};
    Frames(1);  // the registry sets every station up
    return shop;
  }

  // A customer (an agent with hands, head holder and body) set up at `at` with an order.
  Customer* Walker(glm::vec3 at, std::vector<WantedResource> order, bool wrap = false) {
    auto* g = w().CreateObject("customer");
    g->AddComponent<engine::NavAgent>()->speed = 4;
    auto* c = g->AddComponent<Customer>();
    c->customerAnimator = g->AddComponent<engine::Animator>();
    c->resourcesHolder = w().CreateObject("hands", g->transform())->transform();
    c->headObjectHolder = w().CreateObject("head", g->transform())->transform();
    c->customerBodyRenderer =
        w().CreateObject("body", g->transform())->AddComponent<engine::MeshRenderer>();
    c->_wantWrapping = wrap;
    c->SetupCustomer(at, std::move(order), shop);
    return c;
  }
  static std::vector<WantedResource> Order(std::initializer_list<std::pair<ObjectSettings*, int>> l) {
    std::vector<WantedResource> out;
    for (auto& [good, n] : l) out.emplace_back(good, n);
    return out;
  }

  // Steps frames until `done` holds; false after `seconds`.
  bool Until(const std::function<bool()>& done, float seconds = 20) {
    for (float t = 0; t < seconds; t += kFrame) {
      Frames(1);
      if (done()) return true;
    }
    return false;
  }
  static bool Queued(const Customer* c) {
    return c->state() == Utils::CustomerState::GoToExit && c->line() != nullptr;
  }
  static float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
  }

  ObjectSettings* rose = nullptr;
  ObjectSettings* tulip = nullptr;
  MagazineManager* shop = nullptr;
  Magazines* registry = nullptr;
  std::map<MagazineObjects*, int> initialCounts;
};

}  // namespace test
