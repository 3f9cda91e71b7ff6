/*
 * Pins down when trigger enter, stay and exit calls are delivered, to whom and in what order. Most
 * tests put a trigger zone and a player with a body in a world, step it, and compare the shared
 * TriggerLog, which the recorder components append to as "listener.Event:other". The later tests
 * make handlers destroy or disable things in the middle of a delivery, and change the zone in
 * every way that moves its shape. The log is global, so loops that build their own world clear it
 * first.
 */
#include <random>

#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::GameObject;
using engine::Physics;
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
  // Step 17 ends at x = -3 + 1.7 = -1.3, still clear of the zone; step 18 reaches -1.2 and enters.
  Steps(1);
  EXPECT_EQ(TriggerLog(), (V{"zone.Enter:feet", "feet.Enter:zone", "player.Enter:zone"}));
  TriggerLog().clear();
  Steps(1);
  EXPECT_EQ(TriggerLog(), (V{"zone.Stay:feet", "feet.Stay:zone", "player.Stay:zone"}));
  // These are steps 20 to 43. Stays run from step 19 to step 42, and since the log was last
  // cleared after step 18 that makes 24; step 43, at x = 1.3, brings the exit in place of a stay.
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
  // The zones leave a gap from x = 0.5 to 1.1, and the player's radius is 0.05, so it never
  // touches both at once.
  Box("b", {1.6f, 0, 0}, {1, 1, 1}, true);
  GameObject* player = Player({0, 0, 0}, {}, 0.05f);
  Steps(1);
  TriggerLog().clear();
  // One step carries the player from inside one zone to inside the other, which puts an exit and
  // an enter into the same delivery.
  player->GetComponent<engine::Rigidbody>()->MovePosition({1.6f, 0, 0});
  Steps(1);
  EXPECT_EQ(TriggerLog(),
            (V{"a.Exit:player", "player.Exit:a", "b.Enter:player", "player.Enter:b"}));
}

// A pair reports when at least one side is a trigger and at least one has a body; either may be
// missing from the same side. The rows change only these flags, and the shapes overlap in each of
// them.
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
    // With a 0.2 m offset the two shapes stay well inside each other, so silence can only come
    // from the flags.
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
  // The hands have no body of their own and belong to the one on the player. Their box encloses
  // the player's centre, so the shared body is the only reason for the quiet log.
  auto* hands = world.CreateObject("hands", player->transform());
  hands->AddComponent<engine::BoxCollider>()->isTrigger = true;
  Steps(3);
  EXPECT_TRUE(TriggerLog().empty());
}

TEST_F(PhysicsTest, GoingAwayEndsTheContactWithOneExitToWhatRemains) {
  using engine::Rigidbody;
  using engine::SphereCollider;
  // Each row takes one side of a running contact away and names how many exits either side hears.
  // A side that was deactivated or destroyed hears none, hence the zeros; a side whose collider or
  // body is merely disabled still has a listening recorder and counts 1. A null back marks rows
  // where something was destroyed and cannot return.
  struct Case {
    const char* name;
    void (*leave)(GameObject* zone, GameObject* player);
    void (*back)(GameObject* zone, GameObject* player);
    int zoneExits, playerExits;
  } cases[] = {
      {"player's collider disabled",
       [](GameObject*, GameObject* p) { p->GetComponent<SphereCollider>()->SetEnabled(false); },
       [](GameObject*, GameObject* p) { p->GetComponent<SphereCollider>()->SetEnabled(true); }, 1,
       1},
      {"player's body disabled",
       [](GameObject*, GameObject* p) { p->GetComponent<Rigidbody>()->SetEnabled(false); },
       [](GameObject*, GameObject* p) { p->GetComponent<Rigidbody>()->SetEnabled(true); }, 1, 1},
      {"player deactivated", [](GameObject*, GameObject* p) { p->SetActive(false); },
       [](GameObject*, GameObject* p) { p->SetActive(true); }, 1, 0},
      {"player's parent deactivated",
       [](GameObject*, GameObject* p) { p->transform()->parent()->gameObject()->SetActive(false); },
       [](GameObject*, GameObject* p) { p->transform()->parent()->gameObject()->SetActive(true); },
       1, 0},
      {"player destroyed", [](GameObject*, GameObject* p) { p->world().DestroyImmediate(p); },
       nullptr, 1, 0},
      {"player destroyed at the end of a frame",
       [](GameObject*, GameObject* p) {
         // Destroy only marks the object; the frame that follows carries it out. At a millisecond
         // that frame is much shorter than a physics step, so the exit has to come from the
         // destruction itself.
         p->world().Destroy(p);
         p->world().Frame(0.001f);
       },
       nullptr, 1, 0},
      {"player's collider destroyed",
       [](GameObject*, GameObject* p) {
         p->world().DestroyImmediate(p->GetComponent<SphereCollider>());
       },
       nullptr, 1, 1},
      {"zone's collider disabled",
       [](GameObject* z, GameObject*) {
         z->GetComponent<engine::BoxCollider>()->SetEnabled(false);
       },
       [](GameObject* z, GameObject*) { z->GetComponent<engine::BoxCollider>()->SetEnabled(true); },
       1, 1},
      {"zone deactivated", [](GameObject* z, GameObject*) { z->SetActive(false); },
       [](GameObject* z, GameObject*) { z->SetActive(true); }, 0, 1},
      {"zone destroyed", [](GameObject* z, GameObject*) { z->world().DestroyImmediate(z); },
       nullptr, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    TriggerLog().clear();
    GameObject* zone = w.CreateObject("zone");
    zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
    zone->AddComponent<test::TriggerRecorder>();
    GameObject* parent = w.CreateObject("parent");
    GameObject* player = w.CreateObject("player", parent->transform());
    player->AddComponent<Rigidbody>()->isKinematic = true;
    player->AddComponent<SphereCollider>();
    player->AddComponent<test::TriggerRecorder>();
    // Both sides must have entered first, or the exit counts below would prove nothing.
    w.Step(0.1f);
    ASSERT_EQ(Count("zone.Enter:player"), 1);
    ASSERT_EQ(Count("player.Enter:zone"), 1);
    c.leave(zone, player);
    // At once: a destroyed side could not be named afterwards.
    EXPECT_EQ(Count("zone.Exit:player"), c.zoneExits);
    EXPECT_EQ(Count("player.Exit:zone"), c.playerExits);
    // The next step finds the pair no longer overlapping and must not report the exit a second
    // time.
    w.Step(0.1f);
    EXPECT_EQ(Count("zone.Exit:player"), c.zoneExits) << "one exit only";
    EXPECT_EQ(Count("player.Exit:zone"), c.playerExits);
    // After a destruction the pointers may no longer be used, so these rows end here.
    if (!c.back) continue;
    c.back(zone, player);
    w.Step(0.1f);
    // The log has not been cleared since the first enter, so 2 means exactly one new one.
    EXPECT_EQ(Count("zone.Enter:player"), 2) << "coming back enters anew";
    EXPECT_EQ(Count("player.Enter:zone"), 2);
  }
}

namespace {
// Takes its own side away from inside a trigger call.
class Quitter : public engine::Component {
 public:
  // Selects the one call that triggers the quitting; the other call passes without effect.
  enum class When { Enter, Exit } when = When::Enter;
  bool destroy = true;  // else it disables its own collider
  void OnTriggerEnter(engine::Collider&) override {
    if (when == When::Enter) Quit();
  }
  void OnTriggerExit(engine::Collider&) override {
    if (when == When::Exit) Quit();
  }
  // With destroy set, this component goes along with its object, so nothing here reads a member
  // after that call.
  void Quit() {
    if (destroy)
      world().DestroyImmediate(gameObject());
    else
      gameObject()->GetComponent<engine::Collider>()->SetEnabled(false);
  }
};
}  // namespace

// However a side quits, the other side still hears the enter and then one exit, in that order. A
// side that destroyed itself hears nothing more, while one that only disabled its collider keeps
// its recorder and gets both calls.
TEST_F(PhysicsTest, BothSidesHearTheEnterWhenOneSideQuitsInItsOwnCall) {
  struct Case {
    const char* name;
    bool zoneQuits;
    Quitter::When when;
    bool destroy;
    V log;
  } cases[] = {
      {"zone destroys itself on enter",
       true,
       Quitter::When::Enter,
       true,
       {"player.Enter:zone", "player.Exit:zone"}},
      {"player destroys itself on enter",
       false,
       Quitter::When::Enter,
       true,
       {"zone.Enter:player", "zone.Exit:player"}},
      {"zone switches its collider off on enter",
       true,
       Quitter::When::Enter,
       false,
       {"zone.Enter:player", "player.Enter:zone", "zone.Exit:player", "player.Exit:zone"}},
      {"zone destroys itself on exit",
       true,
       Quitter::When::Exit,
       true,
       {"zone.Enter:player", "player.Enter:zone", "player.Exit:zone"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    TriggerLog().clear();
    GameObject* zone = w.CreateObject("zone");
    zone->AddComponent<engine::BoxCollider>()->isTrigger = true;
    GameObject* player = w.CreateObject("player");
    player->AddComponent<engine::Rigidbody>()->isKinematic = true;
    player->AddComponent<engine::SphereCollider>()->radius = 0.25f;
    // The quitter comes first, so its side's recorder has not yet heard the call.
    auto* quitter = (c.zoneQuits ? zone : player)->AddComponent<Quitter>();
    quitter->when = c.when;
    quitter->destroy = c.destroy;
    zone->AddComponent<test::TriggerRecorder>();
    player->AddComponent<test::TriggerRecorder>();
    w.Frame(0.02f);
    if (c.when == Quitter::When::Exit) {
      // The zone reaches only 0.5 m from the origin, so the jump to x = 5 ends the contact, and
      // the next frame delivers the exit that sets the quitter off.
      player->GetComponent<engine::Rigidbody>()->Teleport({5, 0, 0});
      w.Frame(0.02f);
    }
    // One more frame, to show that neither a stay nor a second exit trails behind.
    w.Frame(0.02f);
    EXPECT_EQ(TriggerLog(), c.log);
  }
}

namespace {
// Destroys the other collider's object when something enters.
class Eater : public engine::Component {
 public:
  // When false, the handler leaves the other object alone and schedules its own for destruction at
  // the end of the frame.
  bool immediate = true;
  void OnTriggerEnter(engine::Collider& other) override {
    if (immediate)
      world().DestroyImmediate(other.gameObject());
    else
      world().Destroy(gameObject());
  }
};
}  // namespace

TEST_F(PhysicsTest, HandlerDestroyingTheOtherObjectEndsItsContactAtOnce) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->AddComponent<Eater>();
  // The zone already has a recorder from Box, which sits before the eater. This second one sits
  // behind it, so each zone entry appears twice in the log and shows that the call went on past
  // the destruction.
  zone->AddComponent<test::TriggerRecorder>();  // after the eater
  GameObject* player = Player({0, 0, 0}, {});
  GameObject* second = Player({0.5f, 0, 0}, {});
  second->SetName("second");
  // The reference reads as null once its object is destroyed, which makes the check below possible
  // where a plain pointer would dangle.
  engine::Ref<GameObject> first = player;
  Steps(1);
  EXPECT_EQ(first, nullptr);
  // Each enter under way reaches all of the zone, and the exit follows; the eaten hear
  // nothing.
  EXPECT_EQ(TriggerLog(),
            (V{"zone.Enter:player", "zone.Enter:player", "zone.Exit:player", "zone.Exit:player",
               "zone.Enter:second", "zone.Enter:second", "zone.Exit:second", "zone.Exit:second"}));
  TriggerLog().clear();
  Steps(3);
  EXPECT_TRUE(TriggerLog().empty()) << "no exits or stays for the eaten";
}

namespace {
// Keeps a count of who is inside by enters and exits, as a desk does.
class Desk : public engine::Component {
 public:
  // Correct only if each enter is matched by exactly one exit; a lost or doubled call leaves the
  // count wrong from then on.
  int inside = 0;
  void OnTriggerEnter(engine::Collider&) override { ++inside; }
  void OnTriggerExit(engine::Collider&) override { --inside; }
};
}  // namespace

// A random test: twelve walkers are teleported, toggled, destroyed and replaced for 400 rounds,
// and after each step the desk's running count must equal a count worked out afresh from positions
// and enabled flags.
TEST_F(PhysicsTest, ACountKeptByEntersAndExitsStaysRightWhateverWalkersDo) {
  GameObject* zone = Box("zone", {0, 0, 0}, {4, 2, 4}, true);
  auto* desk = zone->AddComponent<Desk>();
  std::vector<engine::Ref<GameObject>> walkers;
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(3);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  auto spot = [&] {
    return glm::vec3(std::uniform_real_distribution<float>(-4, 4)(rng), 0,
                     std::uniform_real_distribution<float>(-4, 4)(rng));
  };
  for (int i = 0; i < 12; ++i) walkers.push_back(Player(spot(), {}));
  // The independent answer, which asks nothing of the trigger code. A walker counts when it is
  // active, its body and collider are enabled, and its centre is closer than its radius to the
  // nearest point of the zone: at x = 2.2 that point is x = 2, and 0.2 < 0.25 counts as inside.
  auto inside = [&] {
    int n = 0;
    for (auto& w : walkers) {
      GameObject* g = w.Get();
      if (!g || !g->activeInHierarchy()) continue;
      auto* body = g->GetComponent<engine::Rigidbody>();
      auto* ball = g->GetComponent<engine::SphereCollider>();
      glm::vec3 p = g->transform()->position();
      if (body->enabled() && ball->enabled() &&
          glm::length(p - glm::clamp(p, glm::vec3(-2, -1, -2), glm::vec3(2, 1, 2))) < 0.25f)
        ++n;
    }
    return n;
  };
  for (int round = 0; round < 400; ++round) {
    // Taken by reference, so a replacement walker goes into the slot of the destroyed one.
    auto& walker = walkers[pick(walkers.size())];
    GameObject* g = walker.Get();
    if (!g) {
      walker = Player(spot(), {});
    } else {
      switch (pick(6)) {
        case 0:
          g->GetComponent<engine::Rigidbody>()->Teleport(spot());
          break;
        case 1:
          g->SetActive(!g->activeSelf());
          break;
        case 2:
          g->GetComponent<engine::SphereCollider>()->SetEnabled(
              !g->GetComponent<engine::SphereCollider>()->enabled());
          break;
        case 3:
          g->GetComponent<engine::Rigidbody>()->SetEnabled(
              !g->GetComponent<engine::Rigidbody>()->enabled());
          break;
        case 4:
          world.DestroyImmediate(g);
          break;
        case 5:
          // The object lives until the frame ends. The step below completes that frame, so by the
          // time of the comparison the reference is empty and the desk has had its exit.
          world.Destroy(g);
          break;
      }
    }
    // Teleports and re-enabled parts are picked up as contacts only by a step, so the counts may
    // be compared only after it.
    Steps(1);
    ASSERT_EQ(desk->inside, inside()) << "round " << round;
  }
}

TEST_F(PhysicsTest, DeferredDestroyInHandlerStillDeliversThisStep) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  // Switches the eater to the deferred destroy of its own zone, so the enter finds both objects
  // alive and reaches both sides.
  zone->AddComponent<Eater>()->immediate = false;
  Player({0, 0, 0}, {});
  Steps(1);
  // The zone is gone at the end of the frame, and the player hears it go.
  EXPECT_EQ(TriggerLog(), (V{"zone.Enter:player", "player.Enter:zone", "player.Exit:zone"}));
  // Two more steps add nothing: the contact ended together with the zone.
  Steps(2);
  EXPECT_EQ(TriggerLog().size(), 3u);
}

TEST_F(PhysicsTest, DisabledComponentsHearNothing) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  // Disabling the listener leaves the contact itself alone, so the player still gets its enter and
  // its stay.
  zone->GetComponent<test::TriggerRecorder>()->SetEnabled(false);
  Player({0, 0, 0}, {});
  Steps(2);
  EXPECT_EQ(TriggerLog(), (V{"player.Enter:zone", "player.Stay:zone"}));
}

// A zone that has not moved for some steps may be held in a cache, so each way of changing its
// shape or place must still be noticed. Each row starts clear of the player and makes one change
// that covers it, which then has to show both in a query and as a single enter.
TEST_F(PhysicsTest, AZoneThatStoodStillFollowsEveryLaterChange) {
  using engine::BoxCollider;
  using engine::CapsuleCollider;
  using engine::SphereCollider;
  enum class Kind { Box, Sphere, Capsule };
  // The zone hangs 3 m ahead of its stand; every change brings it over the player at `spot`.
  struct Scene {
    engine::Transform *stand, *zone, *other;
    engine::Collider* shape;
  };
  struct Case {
    const char* name;
    Kind kind;
    float depth;  // of a box, along its local z
    void (*change)(Scene& s);
  } cases[] = {
      {"stand moved", Kind::Box, 1,
       [](Scene& s) {
         s.stand->SetPosition({3, 0, 0});
       }},
      {"zone moved", Kind::Box, 1,
       [](Scene& s) {
         s.zone->SetLocalPosition({3, 0, 3});
       }},
      {"zone turned", Kind::Box, 9,
       [](Scene& s) {
         // The 9 m box first runs along z at x = 0 and misses the player. Turned, it spans x from
         // -4.5 to 4.5 at z = 3 and covers x = 3.
         s.zone->SetLocalEulerAngles({0, 90, 0});
       }},
      {"zone scaled", Kind::Box, 1,
       [](Scene& s) {
         // A width of 1 * 7 reaches 3.5 m to either side, past the player at x = 3.
         s.zone->SetLocalScale({7, 1, 7});
       }},
      {"zone re-parented", Kind::Box, 1, [](Scene& s) { s.zone->SetParent(s.other, false); }},
      {"box grown", Kind::Box, 1,
       [](Scene& s) {
         static_cast<BoxCollider*>(s.shape)->size = {7, 1, 7};
       }},
      {"centre moved", Kind::Box, 1,
       [](Scene& s) {
         s.shape->center = {3, 0, 0};
       }},
      {"sphere grown", Kind::Sphere, 0,
       [](Scene& s) { static_cast<SphereCollider*>(s.shape)->radius = 5; }},
      {"capsule laid along x", Kind::Capsule, 0,
       [](Scene& s) { static_cast<CapsuleCollider*>(s.shape)->direction = 0; }},
  };
  const glm::vec3 spot{3, 0, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::World w;
    TriggerLog().clear();
    GameObject* stand = w.CreateObject("stand");
    GameObject* zone = w.CreateObject("zone", stand->transform());
    zone->transform()->SetLocalPosition({0, 0, 3});
    engine::Collider* shape = nullptr;
    if (c.kind == Kind::Box) {
      auto* box = zone->AddComponent<BoxCollider>();
      box->size = {1, 1, c.depth};
      shape = box;
    } else if (c.kind == Kind::Sphere) {
      shape = zone->AddComponent<SphereCollider>();
    } else {
      auto* capsule = zone->AddComponent<CapsuleCollider>();
      // Half the height is 4.5 m. Along z that passes the player by, and along x it reaches beyond
      // x = 3.
      capsule->height = 9;
      capsule->direction = 2;
      shape = capsule;
    }
    shape->isTrigger = true;
    zone->AddComponent<test::TriggerRecorder>();
    GameObject* other = w.CreateObject("other");
    other->transform()->SetPosition({3, 0, 0});
    GameObject* player = w.CreateObject("player");
    player->transform()->SetPosition(spot);
    player->AddComponent<engine::Rigidbody>()->isKinematic = true;
    player->AddComponent<SphereCollider>()->radius = 0.25f;
    w.Step(3, 0.02f);  // long enough for any cache to take the zone for a fixture
    // An enter this early would mean that the zone covered the player before the change, and the
    // row would test nothing.
    ASSERT_TRUE(TriggerLog().empty());
    Scene scene{stand->transform(), zone->transform(), other->transform(), shape};
    c.change(scene);
    // A query between steps sees the change, and seeing it first hides it from no one.
    auto found = Physics::OverlapSphere(spot, 0.1f, true);
    EXPECT_NE(std::find(found.begin(), found.end(), shape), found.end());
    // The query above may already have refreshed the zone's stored shape; the step must still find
    // the new overlap and report it once.
    w.Frame(0.02f);
    EXPECT_EQ(Count("zone.Enter:player"), 1);
  }
}

TEST_F(PhysicsTest, StaticZoneMovedByHandFollowsItsTransform) {
  GameObject* zone = Box("zone", {10, 0, 0}, {1, 1, 1}, true);
  Player({0, 0, 0}, {});
  // The zone rests for two steps before it is moved, and it has no body that could announce the
  // move.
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

// A system that appears while the step is being delivered must not make the step run again. The
// first step enters and the next two stay, so a third stay in the log would be a repeat.
TEST_F(PhysicsTest, SystemCreatedDuringDeliveryDoesNotRepeatTheStep) {
  GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
  zone->AddComponent<KeyReader>();
  Player({0, 0, 0}, {});
  // If the system were there beforehand, nothing would be created during delivery and the test
  // would pass without checking anything.
  ASSERT_EQ(world.FindSystem<engine::InputSystem>(), nullptr);
  Steps(3);
  EXPECT_NE(world.FindSystem<engine::InputSystem>(), nullptr);
  EXPECT_EQ(Count("zone.Stay:player"), 2);
}
