/*
 * Checks the pose arithmetic of transforms, their parenting and lookup by name, and the version
 * number that tells when a world pose may have changed. The tests build small hierarchies in a
 * world of their own, change one link or value, and compare world and local results. Poses are
 * compared with a tolerance because they pass through quaternions and inverse matrices or scales,
 * while lookups and versions are compared exactly.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/scene/World.h"

using engine::World;

namespace {
// The tolerance applies to each component separately, not to the distance between the points.
void ExpectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Transform, EulerAppliesZThenXThenY) {
  // y 90 turns forward (+z) to +x; x 90 turns forward down to -y.
  ExpectNear(engine::QuatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(engine::QuatFromEuler({90, 0, 0}) * glm::vec3(0, 0, 1), {0, -1, 0});
  // z first: x axis goes to +y under z 90, then y 90 leaves +y alone.
  ExpectNear(engine::QuatFromEuler({0, 90, 90}) * glm::vec3(1, 0, 0), {0, 1, 0});
  // The way back must return the same angles, not merely an equal rotation: 350 may not come back
  // as -10. The tolerance here is in degrees and therefore looser. None of the inputs has x at 90
  // or -90, where y and z can no longer be told apart.
  for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(350, 45, 0), glm::vec3(0, 270, 5)})
    ExpectNear(engine::EulerFromQuat(engine::QuatFromEuler(e)), e, 1e-2f);
}

TEST(Transform, ParentingKeepsOrSetsWorldPose) {
  World world;
  auto* parent = world.CreateObject("p")->transform();
  parent->SetPosition({10, 0, 0});
  parent->SetEulerAngles({0, 90, 0});
  parent->SetLocalScale({2, 2, 2});
  auto* child = world.CreateObject("c")->transform();
  child->SetPosition({10, 0, 2});
  // Keeping the world pose means solving for the local one. The child is (0, 0, 2) away from the
  // parent; undoing the turn of 90 about y gives (-2, 0, 0), and dividing by the parent's scale of
  // 2 gives (-1, 0, 0). The local scale must drop to 0.5 for the lossy scale to stay 1.
  ASSERT_TRUE(child->SetParent(parent, true));
  ExpectNear(child->position(), {10, 0, 2});
  ExpectNear(child->localPosition(), {-1, 0, 0});
  ExpectNear(child->lossyScale(), {1, 1, 1});
  // With false the local values are kept as they are, so without a parent the local (-1, 0, 0)
  // becomes the world position.
  child->SetParent(nullptr, false);
  ExpectNear(child->position(), {-1, 0, 0});
  EXPECT_FALSE(parent->SetParent(child) && parent->SetParent(parent)) << "no cycles";
  ExpectNear(parent->InverseTransformPoint(parent->TransformPoint({1, 2, 3})), {1, 2, 3});
}

// Seen from the origin the target is equally far along x and z, so the heading about y is 45
// degrees.
TEST(Transform, LookAtTurnsForwardToPointAndHeadingIsAtan2) {
  World world;
  auto* t = world.CreateObject("t")->transform();
  t->LookAt({3, 0, 3});
  ExpectNear(t->forward(), glm::normalize(glm::vec3(1, 0, 1)));
  EXPECT_NEAR(t->eulerAngles().y, glm::degrees(std::atan2(1.0f, 1.0f)), 1e-3);
}

// A transform's Find takes a path below itself, without its own name, while the world's Find
// starts at a root's name and accepts what Path() returns.
TEST(Transform, FindWalksNamePaths) {
  World world;
  auto* a = world.CreateObject("a");
  auto* b = world.CreateObject("b", a->transform());
  auto* c = world.CreateObject("c", b->transform());
  EXPECT_EQ(a->transform()->Find("b/c"), c->transform());
  EXPECT_EQ(a->transform()->Find("b/x"), nullptr);
  EXPECT_EQ(world.Find("a/b/c"), c);
  EXPECT_EQ(c->Path(), "a/b/c");
  // Only b is switched off, yet c can no longer be found, because an inactive ancestor makes it
  // inactive in the hierarchy.
  b->SetActive(false);
  EXPECT_EQ(world.Find("a/b/c"), nullptr) << "Find sees active objects only";
}

// The tree is root > first > neck > head, with a second head directly under root. A breadth-first
// search would return the shallower one; this search must return the deeper one.
TEST(Transform, FindDescendantSearchesDepthFirstAtAnyDepth) {
  World world;
  auto* root = world.CreateObject("root")->transform();
  auto* first = world.CreateObject("first", root)->transform();
  auto* deep = world.CreateObject("head", world.CreateObject("neck", first)->transform());
  auto* later = world.CreateObject("head", root);
  EXPECT_EQ(root->FindDescendant("head"), deep->transform())
      << "a child's subtree before its later siblings";
  EXPECT_EQ(root->FindDescendant("first"), first);
  EXPECT_EQ(first->FindDescendant("head"), deep->transform());
  EXPECT_EQ(root->FindDescendant("root"), nullptr) << "the object itself is no descendant";
  EXPECT_EQ(root->FindDescendant("missing"), nullptr);
  deep->SetActive(false);
  EXPECT_EQ(root->FindDescendant("head"), deep->transform()) << "inactive objects count";
  // Once the deep head is a root of its own, the search under root falls through to the later
  // sibling.
  deep->transform()->SetParent(nullptr);
  EXPECT_EQ(root->FindDescendant("head"), later->transform());
}

// The version must rise for a change made on the object itself or on any ancestor shown here.
// Re-parenting counts as a change even when the world pose is kept. Writing equal values or moving
// an unrelated object does not.
TEST(Transform, WorldVersionRisesWithEveryChangeOfTheWorldPoseAndOnlyThen) {
  // grand holds parent and parent holds self, whose version is watched; other is a separate root.
  struct Family {
    engine::Transform *grand, *parent, *self, *other;
  };
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing and reach every
    // object through the Family.
    void (*change)(Family& f);
    bool rises;
  } cases[] = {
      {"local position",
       [](Family& f) {
         f.self->SetLocalPosition({1, 2, 3});
       },
       true},
      {"world position",
       [](Family& f) {
         f.self->SetPosition({4, 0, 0});
       },
       true},
      {"local rotation",
       [](Family& f) {
         f.self->SetLocalEulerAngles({0, 30, 0});
       },
       true},
      {"world rotation",
       [](Family& f) { f.self->SetRotation(glm::angleAxis(0.5f, glm::vec3(1, 0, 0))); }, true},
      {"look at",
       [](Family& f) {
         f.self->LookAt({5, 0, 5});
       },
       true},
      {"scale",
       [](Family& f) {
         f.self->SetLocalScale({2, 1, 1});
       },
       true},
      {"parent moved",
       [](Family& f) {
         f.parent->SetLocalPosition({0, 1, 0});
       },
       true},
      {"grandparent turned",
       [](Family& f) {
         f.grand->SetLocalEulerAngles({0, 90, 0});
       },
       true},
      {"re-parented keeping the world pose", [](Family& f) { f.self->SetParent(f.other, true); },
       true},
      {"re-parented keeping the local pose", [](Family& f) { f.self->SetParent(f.other, false); },
       true},
      {"parent re-parented", [](Family& f) { f.parent->SetParent(f.other, false); }, true},
      {"the same values set again",
       [](Family& f) {
         // Reads each local value and writes it straight back, so a setter has to compare before
         // it raises the version.
         f.self->SetLocalPosition(f.self->localPosition());
         f.self->SetLocalRotation(f.self->localRotation());
         f.self->SetLocalScale(f.self->localScale());
       },
       false},
      {"another object moved",
       [](Family& f) {
         f.other->SetLocalPosition({9, 9, 9});
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new world, so no change carries over to the next.
    World world;
    Family f;
    f.grand = world.CreateObject("grand")->transform();
    f.parent = world.CreateObject("parent", f.grand)->transform();
    f.self = world.CreateObject("self", f.parent)->transform();
    f.other = world.CreateObject("other")->transform();
    // The two offsets make the re-parenting cases move something: under other with its local pose
    // kept, self goes from (1, 0, 0) to (1, 0, 7).
    f.other->SetLocalPosition({0, 0, 7});
    f.self->SetLocalPosition({1, 0, 0});
    const uint64_t before = f.self->worldVersion();
    EXPECT_NE(before, 0u);
    c.change(f);
    // Only the direction is checked, so a single change may raise the version by more than one.
    EXPECT_EQ(f.self->worldVersion() > before, c.rises);
  }
}
