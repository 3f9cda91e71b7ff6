#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::GameObject;
using test::PhysicsTest;
using test::TriggerLog;
using V = std::vector<std::string>;

TEST_F(PhysicsTest, BodyWalkingThroughZoneEntersStaysAndExitsInOrder) {
  Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  // The body sits on the parent, the collider on a child: both objects hear of it.
  GameObject* player = world.CreateObject("player");
  player->transform()->SetPosition({-3, 0, 0});
  player->AddComponent<engine::Rigidbody>()->isKinematic = true;
  player->AddComponent<test::Walker>()->velocity = {5, 0, 0};  // 0.1 m per step
  player->AddComponent<test::TriggerRecorder>();
  GameObject* feet = world.CreateObject("feet", player->transform());
  feet->AddComponent<engine::SphereCollider>()->radius = 0.25f;
  feet->AddComponent<test::TriggerRecorder>();

  // Overlap while |x| < 1.25: x = -1.2 (step 18) up to 1.2 (step 42).
  Steps(17);
  EXPECT_TRUE(TriggerLog().empty());
  Steps(1);
  EXPECT_EQ(TriggerLog(), (V{"zone.Enter:feet", "feet.Enter:zone", "player.Enter:zone"}));
  TriggerLog().clear();
  Steps(1);
  EXPECT_EQ(TriggerLog(), (V{"zone.Stay:feet", "feet.Stay:zone", "player.Stay:zone"}));
  Steps(24);
  EXPECT_EQ(Count("zone.Stay:feet"), 24);
  EXPECT_EQ(Count("player.Stay:zone"), 24);
  EXPECT_EQ(Count("zone.Exit:feet"), 1);
  EXPECT_EQ(TriggerLog().back(), "player.Exit:zone");
  TriggerLog().clear();
  Steps(10);
  EXPECT_TRUE(TriggerLog().empty());
}

TEST_F(PhysicsTest, ExitsComeBeforeEntersWhenSteppingBetweenZones) {
  Box("a", {0, 0, 0}, {1, 1, 1}, true);
  Box("b", {1.6f, 0, 0}, {1, 1, 1}, true);
  GameObject* player = Player({0, 0, 0}, {}, 0.05f);
  Steps(1);
  TriggerLog().clear();
  player->GetComponent<engine::Rigidbody>()->MovePosition({1.6f, 0, 0});
  Steps(1);
  EXPECT_EQ(TriggerLog(),
            (V{"a.Exit:player", "player.Exit:a", "b.Enter:player", "player.Enter:b"}));
}

TEST_F(PhysicsTest, OnlyPairsWithATriggerAndABodyReport) {
  struct Case {
    const char* name;
    bool firstTrigger, secondTrigger, secondHasBody;
    bool reports;
  } cases[] = {
      {"static trigger on static trigger", true, true, false, false},
      {"static trigger on static solid", true, false, false, false},
      {"solid body in static solid", false, false, true, false},
      {"solid body in static trigger", true, false, true, true},
      {"trigger body in static solid", false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    TriggerLog().clear();
    GameObject* a = w.CreateObject("a");
    a->AddComponent<engine::BoxCollider>()->isTrigger = c.firstTrigger;
    a->AddComponent<test::TriggerRecorder>();
    GameObject* b = w.CreateObject("b");
    b->transform()->SetPosition({0.2f, 0, 0});
    if (c.secondHasBody) b->AddComponent<engine::Rigidbody>()->isKinematic = true;
    b->AddComponent<engine::SphereCollider>()->isTrigger = c.secondTrigger;
    b->AddComponent<test::TriggerRecorder>();
    w.Step(0.1f);
    EXPECT_EQ(!TriggerLog().empty(), c.reports);
  }
}

TEST_F(PhysicsTest, CollidersOfOneBodyNeverTriggerEachOther) {
  GameObject* player = Player({0, 0, 0}, {});
  auto* hands = world.CreateObject("hands", player->transform());
  hands->AddComponent<engine::BoxCollider>()->isTrigger = true;
  Steps(3);
  EXPECT_TRUE(TriggerLog().empty());
}

TEST_F(PhysicsTest, GoingAwayDropsThePairWithoutExit) {
  struct Case {
    const char* name;
    void (*leave)(GameObject* player);
    void (*back)(GameObject* player);
  } cases[] = {
      {"collider disabled",
       [](GameObject* p) { p->GetComponent<engine::SphereCollider>()->SetEnabled(false); },
       [](GameObject* p) { p->GetComponent<engine::SphereCollider>()->SetEnabled(true); }},
      {"object deactivated", [](GameObject* p) { p->SetActive(false); },
       [](GameObject* p) { p->SetActive(true); }},
      {"object destroyed", [](GameObject* p) { p->world().DestroyImmediate(p); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    TriggerLog().clear();
    GameObject* zone = w.CreateObject("zone");
    zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
    zone->AddComponent<test::TriggerRecorder>();
    GameObject* player = w.CreateObject("player");
    player->AddComponent<engine::Rigidbody>()->isKinematic = true;
    player->AddComponent<engine::SphereCollider>();
    player->AddComponent<test::TriggerRecorder>();
    w.Step(0.1f);
    ASSERT_EQ(test::PhysicsTest::Count("zone.Enter:player"), 1);
    c.leave(player);
    w.Step(0.1f);
    EXPECT_EQ(test::PhysicsTest::Count("zone.Exit:player"), 0);
    EXPECT_EQ(test::PhysicsTest::Count("player.Exit:zone"), 0);
    if (!c.back) continue;
    int stays = test::PhysicsTest::Count("zone.Stay:player");
    c.back(player);
    w.Step(0.1f);
    EXPECT_EQ(test::PhysicsTest::Count("zone.Enter:player"), 2) << "coming back enters anew";
    EXPECT_GT(test::PhysicsTest::Count("zone.Stay:player"), stays);
  }
}

namespace {
// Destroys the other collider's object when something enters.
class Eater : public engine::Component {
 public:
  bool immediate = true;
  void OnTriggerEnter(engine::Collider& other) override {
    if (immediate)
      world().DestroyImmediate(other.gameObject());
    else
      world().Destroy(gameObject());
  }
};
}  // namespace

TEST_F(PhysicsTest, HandlerDestroyingTheOtherObjectStopsItsDelivery) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->AddComponent<Eater>();
  zone->AddComponent<test::TriggerRecorder>();  // after the eater: must hear nothing
  GameObject* player = Player({0, 0, 0}, {});
  GameObject* second = Player({0.5f, 0, 0}, {});
  second->SetName("second");
  engine::Ref<GameObject> first = player;
  Steps(1);
  EXPECT_EQ(first, nullptr);
  // Every pair of the step was delivered to the living: the second body was eaten too.
  EXPECT_EQ(TriggerLog(), (V{"zone.Enter:player", "zone.Enter:second"}));
  Steps(3);
  EXPECT_EQ(TriggerLog().size(), 2u) << "no exits or stays for the eaten";
}

TEST_F(PhysicsTest, DeferredDestroyInHandlerStillDeliversThisStep) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->AddComponent<Eater>()->immediate = false;
  Player({0, 0, 0}, {});
  Steps(1);
  EXPECT_EQ(TriggerLog(), (V{"zone.Enter:player", "player.Enter:zone"}));
  Steps(2);
  EXPECT_EQ(TriggerLog().size(), 2u) << "the zone is gone at the end of the frame, silently";
}

TEST_F(PhysicsTest, DisabledComponentsHearNothing) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->GetComponent<test::TriggerRecorder>()->SetEnabled(false);
  Player({0, 0, 0}, {});
  Steps(2);
  EXPECT_EQ(TriggerLog(), (V{"player.Enter:zone", "player.Stay:zone"}));
}

TEST_F(PhysicsTest, StaticZoneMovedByHandFollowsItsTransform) {
  GameObject* zone = Box("zone", {10, 0, 0}, {1, 1, 1}, true);
  Player({0, 0, 0}, {});
  Steps(2);
  EXPECT_TRUE(TriggerLog().empty());
  zone->transform()->SetPosition({0, 0, 0});
  Steps(1);
  EXPECT_EQ(Count("zone.Enter:player"), 1);
}

namespace {
// Reads input from inside a trigger call, which creates the input system mid-step.
class KeyReader : public engine::Component {
 public:
  void OnTriggerStay(engine::Collider&) override { engine::Input::GetKey(engine::Key::Space); }
};
}  // namespace

TEST_F(PhysicsTest, SystemCreatedDuringDeliveryDoesNotRepeatTheStep) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->AddComponent<KeyReader>();
  Player({0, 0, 0}, {});
  ASSERT_EQ(world.FindSystem<engine::InputSystem>(), nullptr);
  Steps(3);
  EXPECT_NE(world.FindSystem<engine::InputSystem>(), nullptr);
  EXPECT_EQ(Count("zone.Stay:player"), 2);
}
