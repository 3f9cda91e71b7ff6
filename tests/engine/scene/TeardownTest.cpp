/*
 * Exercises destruction and removal that start inside the hooks of a destruction, activation or
 * deactivation already under way. Each recorded hook appends an "object.Hook" entry to one shared
 * journal, and a scripted action may then destroy something else. The tests compare the journal
 * and the world's object count with what a single, complete teardown leaves. The journal outlives
 * a test, so each fixture clears it before building its objects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/support/Recorder.h"

using engine::GameObject;
using engine::World;
using test::Journal;
using test::Only;
using V = std::vector<std::string>;

namespace {

// A recorder whose hooks also run an action set by the test.
class Scripted : public test::Recorder {
 public:
  // An empty function means no action, so a test sets only the hook it needs. The action runs
  // after the base class has recorded the hook, so the journal entry exists even when the action
  // destroys this very component.
  std::function<void(Scripted&)> onAwake, onDisable, onDestroy;
  void Awake() override {
    Recorder::Awake();
    if (onAwake) onAwake(*this);
  }
  void OnDisable() override {
    Recorder::OnDisable();
    if (onDisable) onDisable(*this);
  }
  void OnDestroy() override {
    Recorder::OnDestroy();
    if (onDestroy) onDestroy(*this);
  }
};

// Sorting makes the comparison independent of whether parent or child is torn down first. Repeats
// still show: {"c", "p", "p"} does not equal {"c", "p"}.
V Sorted(V v) {
  std::sort(v.begin(), v.end());
  return v;
}

// A parent p with a child c, and an unrelated root that must come through untouched.
class Teardown : public ::testing::Test {
 protected:
  // One frame runs between creation and the second clear, so the hooks of waking and of the first
  // update stay out of what a test reads.
  void SetUp() override {
    Journal().clear();
    bystander = world.CreateObject("bystander");
    bystander->AddComponent<test::Recorder>();
    p = world.CreateObject("p");
    c = world.CreateObject("c", p->transform());
    ps = p->AddComponent<Scripted>();
    cs = c->AddComponent<Scripted>();
    world.Frame(1 / 60.f);
    Journal().clear();
  }
  // After a teardown p, c, ps and cs dangle, so only the bystander is used here. The extra frame
  // shows that nothing destroyed is still being updated, which the object count alone would not
  // reveal. A failing ASSERT_EQ leaves this helper but not the calling test.
  void ExpectOnlyBystanderLeft() {
    ASSERT_EQ(world.roots().size(), 1u);
    EXPECT_EQ(world.roots()[0]->gameObject(), bystander);
    EXPECT_EQ(world.objectCount(), 1u);
    Journal().clear();
    world.Frame(1 / 60.f);
    EXPECT_EQ(Only("Update"), (V{"bystander.Update"}));
  }

  World world;
  GameObject *bystander, *p, *c;
  Scripted *ps, *cs;
};

// The strings are decoded by the test: the first letter of hook picks the component that acts, its
// ending picks OnDisable or OnDestroy, and an object name other than "p" means c.
struct NestedCase {
  const char* name;
  const char* destroyed;  // what the test destroys
  const char* hook;       // whose hook destroys something immediately: "p.OnDisable", ...
  const char* victim;     // what that hook destroys
};

// The bool chooses the outer destruction: true for DestroyImmediate, false for Destroy followed by
// a frame. The destruction inside the hook is immediate either way.
class NestedDestroy : public Teardown,
                      public ::testing::WithParamInterface<std::tuple<NestedCase, bool>> {};

// Whichever object the outer call names, both p and c end up destroyed. In childDestroysParent,
// for example, the outer call takes c, whose OnDisable destroys p while c is still its child. Each
// must still get exactly one OnDisable and one OnDestroy.
TEST_P(NestedDestroy, TearsEachObjectDownOnceAndNothingElse) {
  auto [k, immediate] = GetParam();
  auto object = [&](std::string_view n) { return n == "p" ? p : c; };
  std::string hook = k.hook;
  Scripted* owner = hook[0] == 'p' ? ps : cs;
  GameObject* victim = object(k.victim);
  auto act = [this, victim](Scripted&) { world.DestroyImmediate(victim); };
  (hook.ends_with("OnDisable") ? owner->onDisable : owner->onDestroy) = act;

  if (immediate) {
    world.DestroyImmediate(object(k.destroyed));
  } else {
    // Destroy only marks the object for removal; the frame that follows carries it out.
    world.Destroy(object(k.destroyed));
    world.Frame(1 / 60.f);
  }
  EXPECT_EQ(Sorted(Only("OnDisable")), (V{"c.OnDisable", "p.OnDisable"}));
  EXPECT_EQ(Sorted(Only("OnDestroy")), (V{"c.OnDestroy", "p.OnDestroy"}));
  ExpectOnlyBystanderLeft();
}

// Five cases times two ways of destroying make ten tests, with names such as
// "parentDestroysChildAtEndOfFrame".
INSTANTIATE_TEST_SUITE_P(
    Hooks, NestedDestroy,
    ::testing::Combine(::testing::Values(NestedCase{"itselfInOnDisable", "p", "p.OnDisable", "p"},
                                         NestedCase{"parentDestroysChild", "p", "p.OnDisable", "c"},
                                         NestedCase{"childDestroysItself", "p", "c.OnDisable", "c"},
                                         NestedCase{"childDestroysParent", "c", "c.OnDisable", "p"},
                                         NestedCase{"parentInChildOnDestroy", "c", "c.OnDestroy",
                                                    "p"}),
                       ::testing::Bool()),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) ? "Immediate" : "AtEndOfFrame");
    });

// Three components on one inactive object; the first one's hook removes a component.
class RemovedUnderPass : public ::testing::Test {
 protected:
  // The object is switched off before the components are added, so none of them wakes yet. That
  // gives a test time to set onAwake before SetActive(true) starts the pass.
  void SetUp() override {
    Journal().clear();
    g = world.CreateObject("g");
    g->SetActive(false);
    for (auto*& s : parts) s = g->AddComponent<Scripted>();
  }
  World world;
  GameObject* g;
  Scripted* parts[3];
};

// The first component wakes and is destroyed at once, so it gets OnDestroy but no OnEnable. The
// other two must still get Awake and OnEnable each, in order, although the list being walked has
// shrunk.
TEST_F(RemovedUnderPass, AwakeThatDestroysItselfLeavesTheOthersTheirHooks) {
  parts[0]->onAwake = [this](Scripted& s) { world.DestroyImmediate(&s); };
  g->SetActive(true);
  EXPECT_EQ(Journal(),
            (V{"g.Awake", "g.OnDestroy", "g.Awake", "g.OnEnable", "g.Awake", "g.OnEnable"}));
  EXPECT_EQ(g->GetComponents<Scripted>().size(), 2u);
}

// The count is three in both rounds. A component destroying itself is already in its OnDisable and
// must not get a second one; the next one, destroyed early, gets its OnDisable from that
// destruction and must not get another from the pass.
TEST_F(RemovedUnderPass, OnDisableThatRemovesComponentsLeavesTheOthersTheirHooks) {
  for (bool itself : {true, false}) {
    SCOPED_TRACE(itself ? "destroys itself" : "destroys the next one");
    // Builds a fresh g and fresh parts for each round. Objects from earlier calls stay in the
    // world but are inactive, so they add nothing to the journal.
    SetUp();
    g->SetActive(true);
    Scripted* victim = itself ? parts[0] : parts[1];
    parts[0]->onDisable = [this, victim](Scripted&) { world.DestroyImmediate(victim); };
    Journal().clear();
    g->SetActive(false);
    EXPECT_EQ(Only("OnDisable").size(), 3u) << "each component is disabled once";
    EXPECT_EQ(Only("OnDestroy").size(), 1u);
    Journal().clear();
    world.Step(0.1f);
    EXPECT_TRUE(Journal().empty()) << "nothing of an inactive object updates";
  }
}

TEST_F(RemovedUnderPass, AComponentThatDestroysItselfInAwakeIsNotHandedBack) {
  // The object must be active, so that Awake runs inside AddComponent and the component is gone
  // before the call returns.
  g->SetActive(true);
  struct Refuser : engine::Component {
    void Awake() override { world().DestroyImmediate(this); }
  };
  EXPECT_EQ(g->AddComponent<Refuser>(), nullptr);
  EXPECT_EQ(g->GetComponent<Refuser>(), nullptr);
}

TEST_F(Teardown, NothingIsParentedUnderAnObjectBeingDestroyed) {
  GameObject* outsider = world.CreateObject("outsider");
  // Runs while p is being destroyed. A new object asked for under p is still created, but as a
  // root; moving an existing object under p, or c out from under it, is refused with false.
  ps->onDisable = [&](Scripted& s) {
    s.world().CreateObject("late", s.transform());
    EXPECT_FALSE(outsider->transform()->SetParent(s.transform()));
    EXPECT_FALSE(c->transform()->SetParent(nullptr)) << "a dying child stays with its parent";
  };
  world.DestroyImmediate(p);
  GameObject* late = world.Find("late");
  ASSERT_NE(late, nullptr) << "made a root instead";
  EXPECT_EQ(late->transform()->parent(), nullptr);
  EXPECT_EQ(world.Find("outsider"), outsider);
  // The three are the bystander, the outsider and "late"; p and c are gone.
  EXPECT_EQ(world.objectCount(), 3u);
  world.Frame(1 / 60.f);
}

}  // namespace
