/*
 * Pins down when World calls the hooks of components and when objects appear and die. Recorder
 * components add entries such as "a.Awake" to one shared Journal, and the tests compare it whole
 * or filter it by hook with test::Only. Time moves through Frame, which runs one frame, or Step,
 * which covers a span in several. Many tests clear the Journal midway, so that an expectation
 * covers just the calls made after that point. Small components defined between the tests destroy
 * or switch objects from inside their own hooks.
 */
#include <gtest/gtest.h>

#include "tests/support/Recorder.h"

using engine::GameObject;
using engine::World;
using test::Journal;
using test::Recorder;
using V = std::vector<std::string>;

class Lifecycle : public ::testing::Test {
 protected:
  // The Journal is shared between tests, so entries from an earlier one would otherwise show up
  // here.
  void SetUp() override { Journal().clear(); }
  World world;
};

TEST_F(Lifecycle, BatchAwakesEveryObjectBeforeAnyStart) {
  world.BeginBatch();
  GameObject* a = world.CreateObject("a");
  a->AddComponent<Recorder>();
  GameObject* b = world.CreateObject("b", a->transform());
  b->AddComponent<Recorder>();
  EXPECT_TRUE(Journal().empty()) << "no Awake inside a batch";
  world.EndBatch();
  // An object gets Awake and OnEnable together before the next object's turn, and the parent comes
  // before its child.
  EXPECT_EQ(Journal(), (V{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  Journal().clear();
  // 0.02 s is exactly one fixed step, hence one FixedUpdate per object. Start waits for this first
  // frame and runs for both objects before it.
  world.Frame(0.02f);
  EXPECT_EQ(Journal(), (V{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update",
                          "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectAwakesOnFirstActivation) {
  GameObject* g = world.CreateObject("g");
  g->SetActive(false);
  g->AddComponent<Recorder>();
  world.Step(0.1f);
  EXPECT_TRUE(Journal().empty());
  g->SetActive(true);
  // Both hooks run inside SetActive itself, with no frame in between.
  EXPECT_EQ(Journal(), (V{"g.Awake", "g.OnEnable"}));
  g->SetActive(false);
  g->SetActive(true);
  EXPECT_EQ(test::Only("Awake").size(), 1u);
  EXPECT_EQ(test::Only("OnEnable").size(), 2u);
  EXPECT_EQ(test::Only("OnDisable").size(), 1u);
}

TEST_F(Lifecycle, DeactivatingParentDisablesChildrenAndStopsUpdates) {
  GameObject* p = world.CreateObject("p");
  GameObject* c = world.CreateObject("c", p->transform());
  c->AddComponent<Recorder>();
  // Lets Start and the first updates happen now, so that they cannot mix with the entries checked
  // below.
  world.Frame(1 / 60.f);
  Journal().clear();
  p->SetActive(false);
  EXPECT_FALSE(c->activeInHierarchy());
  // activeSelf is the object's own flag and stays true; activeInHierarchy also takes the parent
  // into account.
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(Journal(), (V{"c.OnDisable"}));
  Journal().clear();
  world.Step(0.1f);
  EXPECT_TRUE(Journal().empty());
}

TEST_F(Lifecycle, DisabledComponentStartsWhenFirstEnabled) {
  GameObject* g = world.CreateObject("g");
  auto* r = g->AddComponent<Recorder>();
  r->SetEnabled(false);
  world.Step(0.1f);
  // Start is held back while the component is disabled, even though frames pass.
  EXPECT_EQ(test::Only("Start").size(), 0u);
  r->SetEnabled(true);
  world.Frame(1 / 60.f);
  EXPECT_EQ(test::Only("Start").size(), 1u);
  EXPECT_EQ(test::Only("Update").size(), 1u);
}

TEST_F(Lifecycle, DestroyWaitsForEndOfFrameAndRefsDie) {
  GameObject* g = world.CreateObject("g");
  GameObject* child = world.CreateObject("child", g->transform());
  auto* r = child->AddComponent<Recorder>();
  engine::Ref<Recorder> ref(r);
  engine::Ref<GameObject> gref(g);
  world.Frame(1 / 60.f);
  world.Destroy(g);
  EXPECT_TRUE(ref != nullptr) << "still alive until the end of the frame";
  Journal().clear();
  world.Frame(1 / 60.f);
  // Guards the end() - 3 below, which would be undefined on a shorter journal.
  ASSERT_GE(Journal().size(), 3u);
  // The doomed child still gets its LateUpdate; OnDisable and OnDestroy follow at the end of that
  // frame.
  EXPECT_EQ(V(Journal().end() - 3, Journal().end()),
            (V{"child.LateUpdate", "child.OnDisable", "child.OnDestroy"}));
  EXPECT_TRUE(ref == nullptr);
  EXPECT_TRUE(gref == nullptr);
  EXPECT_FALSE(ref);
  EXPECT_EQ(world.roots().size(), 0u);
  EXPECT_EQ(world.objectCount(), 0u);
}

TEST_F(Lifecycle, DelayedDestroyUsesScaledTime) {
  GameObject* g = world.CreateObject("g");
  engine::Ref<GameObject> ref(g);
  world.Destroy(g, 0.5f);
  world.Step(0.4f);
  EXPECT_TRUE(ref);
  world.time().timeScale = 0;
  // A full second at scale 0 adds no game time, so the count stays at 0.4 of 0.5 s.
  world.Step(1.0f);
  EXPECT_TRUE(ref) << "time scale 0 holds a delayed destroy";
  world.time().timeScale = 1;
  // 0.4 + 0.2 = 0.6 s of game time, which is past the delay.
  world.Step(0.2f);
  EXPECT_FALSE(ref);
}

class SelfDestroyer : public engine::Component {
 public:
  // Destroys the owner of the running component, so nothing of this object may be touched after
  // the call.
  void Update() override { world().DestroyImmediate(gameObject()); }
};

TEST_F(Lifecycle, ObjectMayDestroyItselfImmediatelyInUpdate) {
  GameObject* a = world.CreateObject("a");
  a->AddComponent<SelfDestroyer>();
  GameObject* b = world.CreateObject("b");
  b->AddComponent<Recorder>();
  world.Frame(1 / 60.f);
  world.Frame(1 / 60.f);
  // Two frames give b two updates, so the removal of a in the middle of the first did not make the
  // loop skip b.
  EXPECT_EQ(test::Only("Update").size(), 2u);
  EXPECT_EQ(world.objectCount(), 1u);
}

TEST_F(Lifecycle, FixedStepsFollowScaledTimeAndCatchUpAllTheClampAccepts) {
  GameObject* g = world.CreateObject("g");
  g->AddComponent<Recorder>();
  world.Step(1.0f, 0.01f);  // 100 frames of 10 ms: 50 fixed steps of 20 ms
  EXPECT_EQ(test::Only("FixedUpdate").size(), 50u);
  Journal().clear();
  world.time().timeScale = 0.5f;
  world.Step(1.0f, 0.01f);
  // At half speed one second gives 0.5 s of game time, and 0.5 / 0.02 = 25 steps.
  EXPECT_EQ(test::Only("FixedUpdate").size(), 25u);
  Journal().clear();
  world.time().timeScale = 1;
  struct Case {
    float frame;
    size_t steps;
  };
  // A slow frame runs every step its time needs; a stall is clamped to 1/3 s, whose
  // 16 steps all run and leave less than one step behind.
  for (Case c : {Case{0.2f, 10}, Case{5.0f, 16}}) {
    Journal().clear();
    // Drops any remainder from earlier frames, so the count depends on this frame alone: 0.2 /
    // 0.02 = 10, and 1/3 / 0.02 = 16.7, of which 16 are whole steps.
    world.time().fixedTime = world.time().time;
    world.Frame(c.frame);
    EXPECT_EQ(test::Only("FixedUpdate").size(), c.steps) << c.frame;
    // The two clocks may differ by up to one step of 0.02 s, plus a little for rounding.
    EXPECT_NEAR(world.time().fixedTime, world.time().time, 0.0201) << c.frame;
  }
}

TEST_F(Lifecycle, SceneLoadReplacesObjectsButKeepsSurvivors) {
  world.SetSceneLoader([](World& w, const std::string& name, std::string& error) {
    // Stands for a scene that cannot be loaded: the loader returns false and its text must reach
    // the caller of LoadSceneNow.
    if (name == "missing") {
      error = "no such file";
      return false;
    }
    w.CreateObject(name);
    return true;
  });
  GameObject* keep = world.CreateObject("keep");
  keep->DontDestroyOnLoad();
  world.CreateObject("old");
  ASSERT_TRUE(world.LoadSceneNow("fresh"));
  // The survivor and the newly loaded object; "old" is already gone when LoadSceneNow returns.
  ASSERT_EQ(world.roots().size(), 2u);
  EXPECT_EQ(world.Find("keep"), keep);
  EXPECT_NE(world.Find("fresh"), nullptr);
  EXPECT_EQ(world.Find("old"), nullptr);
  std::string error;
  EXPECT_FALSE(world.LoadSceneNow("missing", &error));
  EXPECT_EQ(error, "no such file");
}

TEST(CurrentWorld, FallsBackToNewestLiveWorldWhateverOrderWorldsEnd) {
  // Remembered and not assumed to be null, since a world may already exist when this test starts.
  World* before = World::Current();
  {
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    EXPECT_EQ(World::Current(), b.get());
    a.reset();  // an older world ending leaves the newer one current
    EXPECT_EQ(World::Current(), b.get());
    b.reset();  // and the last one never hands over to a world already gone
    EXPECT_EQ(World::Current(), before);
  }
  {
    auto a = std::make_unique<World>();
    auto b = std::make_unique<World>();
    // Makes the older world current by hand, so the end of the newer one must not change the
    // choice.
    a->MakeCurrent();
    b.reset();
    EXPECT_EQ(World::Current(), a.get());
  }
  EXPECT_EQ(World::Current(), before);
}

// Switches other objects off and on again from its Update.
class Blinker : public engine::Component {
 public:
  std::vector<GameObject*> targets;
  void Update() override {
    for (GameObject* t : targets) {
      t->SetActive(false);
      t->SetActive(true);
    }
  }
};

TEST_F(Lifecycle, SwitchingAnObjectOffAndOnKeepsItsUpdateThatFrame) {
  GameObject* before = world.CreateObject("before");
  before->AddComponent<Recorder>();
  auto* blinker = world.CreateObject("blinker")->AddComponent<Blinker>();
  GameObject* after = world.CreateObject("after");
  after->AddComponent<Recorder>();
  // One target was created before the blinker and one after it, so one has had its update when the
  // switch happens and the other has not.
  blinker->targets = {before, after};
  world.Frame(1 / 60.f);
  Journal().clear();
  world.Frame(1 / 60.f);
  world.Frame(1 / 60.f);
  EXPECT_EQ(test::Only("Update"),
            (V{"before.Update", "after.Update", "before.Update", "after.Update"}))
      << "once a frame each, whether its turn came before or after the switch";
}

// Asks for another object's destruction from its OnDestroy.
class TakesAlong : public engine::Component {
 public:
  engine::Ref<GameObject> other;
  // Runs while World is already carrying out destructions, so the request arrives in the middle of
  // that work.
  void OnDestroy() override { world().Destroy(other); }
};

TEST_F(Lifecycle, DestroyAskedDuringTheFlushHappensInThatFlush) {
  GameObject* a = world.CreateObject("a");
  GameObject* b = world.CreateObject("b");
  GameObject* c = world.CreateObject("c");
  a->AddComponent<TakesAlong>()->other = b;
  b->AddComponent<TakesAlong>()->other = c;
  engine::Ref<GameObject> cref(c);
  world.Destroy(a);
  // One frame must clear the whole chain: destroying a asks for b, and destroying b asks for c.
  world.Frame(1 / 60.f);
  EXPECT_FALSE(cref);
  EXPECT_EQ(world.objectCount(), 0u);
}
