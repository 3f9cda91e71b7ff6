/*
 * Checks what a copy of an object hierarchy takes from its original. Serialized fields are carried
 * over, references to things inside the hierarchy are turned to their counterparts in the copy,
 * and references to things outside keep their target. The last test makes sure that such outside
 * references are looked up in the world doing the copying.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "tests/support/Recorder.h"

namespace {
struct Linker : engine::Component {
  engine::Ref<engine::GameObject> inside;
  engine::Ref<Linker> peer;
  engine::Ref<engine::GameObject> outside;
  int count = 0;
  std::vector<float> values;
  int runtimeOnly = 0;  // not serialized: a copy starts from the default
  // This list decides what a copy receives; a field left out of it starts from its initializer.
  void Serialize(engine::Archive& a) override {
    a("inside", inside)("peer", peer)("outside", outside)("count", count)("values", values);
  }
};
}  // namespace

TEST(Instantiate, CopiesHierarchyAndRemapsInnerReferences) {
  engine::World world;
  test::Journal().clear();
  auto* outside = world.CreateObject("outside");
  auto* root = world.CreateObject("root");
  root->transform()->SetPosition({1, 2, 3});
  auto* child = world.CreateObject("child", root->transform());
  auto* rootLink = root->AddComponent<Linker>();
  auto* childLink = child->AddComponent<Linker>();
  // The recorder on the child is the only component here that writes to the journal, so its one
  // entry stands for the waking of the copy.
  child->AddComponent<test::Recorder>();
  rootLink->inside = child;
  rootLink->peer = childLink;
  rootLink->outside = outside;
  rootLink->count = 7;
  rootLink->values = {1.5f, 2.5f};
  rootLink->runtimeOnly = 99;

  // Drops the entry made when the original child's recorder woke.
  test::Journal().clear();
  engine::GameObject* copy = world.Instantiate(root);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "root(Clone)");
  auto* copyLink = copy->GetComponent<Linker>();
  auto* copyChild = copy->transform()->Find("child");
  ASSERT_NE(copyChild, nullptr);
  EXPECT_EQ(copyLink->inside.Get(), copyChild->gameObject());
  // A component reference must lead to the Linker on the copied child, not to the one on the
  // original.
  EXPECT_EQ(copyLink->peer.Get(), copyChild->gameObject()->GetComponent<Linker>());
  EXPECT_EQ(copyLink->outside.Get(), outside) << "references outside the copy stay";
  EXPECT_EQ(copyLink->count, 7);
  EXPECT_EQ(copyLink->values, (std::vector<float>{1.5f, 2.5f}));
  EXPECT_EQ(copyLink->runtimeOnly, 0);
  EXPECT_FLOAT_EQ(copy->transform()->position().y, 2);
  EXPECT_EQ(test::Only("Awake"), (std::vector<std::string>{"child.Awake"}))
      << "the copy's components awake once, after all fields are set";
}

TEST(Instantiate, CopyOfChildUnderInactiveHolderIsActive) {
  engine::World world;
  // The template is active itself and only its holder is off. A copy placed under the same holder
  // would be inactive too, so the result shows that it is not.
  auto* holder = world.CreateObject("holder");
  holder->SetActive(false);
  auto* templ = world.CreateObject("template", holder->transform());
  auto* copy = world.Instantiate(templ);
  EXPECT_TRUE(copy->activeInHierarchy());
  EXPECT_EQ(world.Instantiate(nullptr), nullptr);
}

TEST(Instantiate, OutsideReferencesStayInTheWorldOfTheCopy) {
  // Both worlds hand out the same run-time ids; the newer one is current.
  engine::World home;
  auto* target = home.CreateObject("target");
  auto* original = home.CreateObject("original");
  original->AddComponent<Linker>()->outside = target;
  // Constructing the second world makes it the current one. A lookup by id through the current
  // world would then find the lookalike instead of the target.
  engine::World other;
  auto* lookalike = other.CreateObject("lookalike");
  // Both are the first object of their world and so share an id. Without equal ids the test would
  // prove nothing, hence the assertions before the copy.
  ASSERT_EQ(lookalike->id(), target->id());
  ASSERT_EQ(engine::World::Current(), &other);

  engine::GameObject* copy = home.Instantiate(original);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetComponent<Linker>()->outside.Get(), target);
}
