#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/WorldLabel.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Asset.h"
#include "engine/ui/Text.h"
#include "game/core/CollectableObject.h"
#include "game/core/ObjectSettings.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/CharacterData.h"
#include "game/player/PlayerController.h"
#include "game/shop/Magazines.h"
#include "game/shop/MoneyManager.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/stations/ObjectGenerator.h"
#include "game/stations/ObjectVitrine.h"
#include "game/stations/PurchaserInfo.h"
#include "game/stations/ZoneTrigger.h"
#include "tests/support/FixedSeed.h"
#include "tests/support/TempSave.h"

namespace test {

// Builds small shop scenes in code: a player with a stack, workers, beds, vitrines, purchase
// zones, a wallet and a registry, on a world of its own with a save in a temp directory.
// Frames are 0.02 s, so each frame runs exactly one physics step.
class ShopFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 0.02f;
  // Far from every station, so "leaving" is a teleport there.
  static constexpr glm::vec3 kAway{100, 0, 100};

  ShopFixture() { SeedTheGame(); }
  void SetUp() override { NewWorld(); }
  void TearDown() override { world.reset(); }

  // A restart: the old world goes, the same save is opened again, a fresh world begins.
  void NewWorld() {
    world.reset();
    save.Reopen();
    world = std::make_unique<engine::World>();
  }
  engine::World& w() { return *world; }

  // Plays on this save in a child process that is then killed: it ends with no pause, no
  // quit and no clean-up, so whatever is not in the file by then is lost.
  void PlayAndKill(const std::function<void()>& play) {
    engine::SaveStore::Main().Close();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      save.Reopen();
      play();
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Frame(kFrame);
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  // A good, registered as an asset so that copies of items keep pointing to it.
  static ObjectSettings* Good(const std::string& name) {
    static int serial = 0;
    auto good = std::make_unique<ObjectSettings>();
    good->cost = 1;
    return static_cast<ObjectSettings*>(engine::AssetDatabase::Add(
        "test-good-" + name + "-" + std::to_string(++serial), std::move(good)));
  }

  // An item template lying far away (no collider, so it touches nothing).
  CollectableObject* Template(ObjectSettings* good) {
    auto* g = world->CreateObject("item");
    g->transform()->SetPosition({-100, 0, -100});
    auto* item = g->AddComponent<CollectableObject>();
    item->objectSettings = good;
    return item;
  }
  CollectableObject* Item(ObjectSettings* good) {
    auto* item = Template(good);
    item->gameObject()->SetName("carried");
    return item;
  }

  // A character with a stack of `capacity` at `at`; player or worker.
  engine::GameObject* Carrier(const std::string& name, glm::vec3 at, int capacity) {
    auto* g = world->CreateObject(name);
    g->transform()->SetPosition(at);
    g->AddComponent<CharacterData>()->InventoryCapacity = capacity;
    auto* hands = world->CreateObject("hands", g->transform());
    auto* holder = g->AddComponent<ObjectsHolder>();
    holder->listBeginPosition = hands->transform();
    g->AddComponent<engine::Rigidbody>()->isKinematic = true;
    g->AddComponent<engine::SphereCollider>()->radius = 0.2f;
    return g;
  }
  PlayerController* Player(glm::vec3 at = kAway, int capacity = 10) {
    auto* g = Carrier("player", at, capacity);
    g->GetComponent<ObjectsHolder>()->isPlayer = true;
    return g->AddComponent<PlayerController>();
  }
  WorkerBehaviour* Worker(Utils::WorkerType type, glm::vec3 at = kAway, int capacity = 10) {
    auto* g = Carrier("worker", at, capacity);
    auto* worker = g->AddComponent<WorkerBehaviour>();
    worker->workerType = type;
    worker->objectsHolder = g->GetComponent<ObjectsHolder>();
    g->GetComponent<ObjectsHolder>()->SetCharacterData(g->GetComponent<CharacterData>());
    return worker;
  }
  // Puts n new items of a good into a carrier's stack (after the player's first frame).
  void Load(ObjectsHolder* holder, ObjectSettings* good, int n) {
    for (int i = 0; i < n; ++i) holder->AddToList(Item(good), glm::vec3(1));
  }
  static ObjectsHolder* Hands(engine::Component* carrier) {
    return carrier->gameObject()->GetComponent<ObjectsHolder>();
  }
  static int CountOf(engine::Component* carrier, const ObjectSettings* good) {
    int n = 0;
    for (auto& o : Hands(carrier)->objects())
      if (o && o->Settings() == good) ++n;
    return n;
  }
  static void MoveTo(engine::Component* carrier, glm::vec3 at) {
    if (auto* p = carrier->gameObject()->GetComponent<PlayerController>())
      p->MoveToPosition(at);
    else
      carrier->gameObject()->GetComponent<engine::Rigidbody>()->Teleport(at);
  }

  // A trigger zone of a station, 2 x 2 x 2 around the station's origin.
  ZoneTrigger* Zone(engine::GameObject* station,
                    Utils::WorkerType type = Utils::WorkerType::Placer) {
    auto* g = world->CreateObject("zone", station->transform());
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    auto* zone = g->AddComponent<ZoneTrigger>();
    zone->workerType = type;
    return zone;
  }
  // A purchase zone 2 x 2 x 2 at `at` (world) under `parent`, with its price label.
  PurchaserInfo* Purchaser(engine::Transform* parent, glm::vec3 at) {
    auto* g = world->CreateObject("purchaser", parent);
    g->transform()->SetPosition(at);
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    auto* zone = g->AddComponent<PurchaserInfo>();
    zone->priceLable = g->AddComponent<engine::WorldLabel>();
    return zone;
  }
  // Station parts shared by every kind: body, zone, purchase zone 5 m to the side, slots.
  template <class T>
  T* Station(const std::string& name, glm::vec3 at, int slots, int price = 10) {
    auto* g = world->CreateObject(name);
    g->transform()->SetPosition(at);
    auto* station = g->AddComponent<T>();
    station->boughtGameObject = world->CreateObject("body", g->transform());
    station->trigger = Zone(g);
    station->purchaserGameObject = Purchaser(g->transform(), at + glm::vec3(5, 0, 0));
    station->workerTarget = world->CreateObject("workerTarget", g->transform())->transform();
    station->price = price;
    station->objectsCount = slots;
    for (int i = 0; i < slots; ++i) {
      auto* marker = world->CreateObject("slot" + std::to_string(i), g->transform());
      marker->transform()->SetPosition(at + glm::vec3(0.5f * static_cast<float>(i), 1, 0));
      station->objectsToSpawnPositions.emplace_back(marker->transform());
    }
    return station;
  }
  ObjectVitrine* Vitrine(const std::string& name, glm::vec3 at, ObjectSettings* good, int slots) {
    auto* v = Station<ObjectVitrine>(name, at, slots);
    v->objectToView = good;
    v->objectToGenerate = Template(good);
    v->currentCountText = v->gameObject()->AddComponent<engine::WorldLabel>();
    v->customerTargets.emplace_back(
        world->CreateObject("customerTarget", v->transform())->transform());
    return v;
  }
  ObjectGenerator* Bed(const std::string& name, glm::vec3 at, ObjectSettings* good, int slots,
                       bool automatic) {
    auto* b = Station<ObjectGenerator>(name, at, slots);
    b->objectToSpawn = Template(good);
    b->automaticGrowing = automatic;
    b->countText = world->CreateObject("count")->AddComponent<engine::Text>();
    return b;
  }

  MoneyManager* Wallet() {
    auto* wallet = world->CreateObject("wallet")->AddComponent<MoneyManager>();
    wallet->moneyLable = world->CreateObject("label")->AddComponent<engine::Text>();
    return wallet;
  }
  static void StoreMoney(float money) {
    engine::SaveStore::Main().SetFloat(MoneyManager::MoneySavekey, money);
  }
  static std::string Label(const MoneyManager* wallet) { return wallet->moneyLable->text; }

  // A registry over these stations, in this order, with their first-start states.
  Magazines* Registry(const std::vector<Magazines::MagazineData>& records) {
    auto* g = world->CreateObject("registry");
    // Fields must be in place before Awake reads or stores them.
    world->BeginBatch();
    auto* registry = g->AddComponent<Magazines>();
    registry->magazineObjects = records;
    world->EndBatch();
    return registry;
  }
  static Magazines::MagazineData Rec(MagazineObjects* s, bool bought, bool canBuy = false,
                                     int moneyAdded = 0, int count = 0) {
    Magazines::MagazineData r;
    r.magazineObject = s;
    r.bought = bought;
    r.canBuy = canBuy;
    r.moneyAdded = moneyAdded;
    r.currentObjectsCount = count;
    return r;
  }

  TempSave save;
  std::unique_ptr<engine::World> world;
};

}  // namespace test
