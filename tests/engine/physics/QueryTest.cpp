/*
 * Checks collider bounds, raycasts and sphere overlaps against hand-computed geometry, and
 * compares the broadphase grid with a brute-force search. The physics tests place shapes in the
 * fixture's world and ask the static Physics calls straight away, without running a step first.
 * The grid test needs no world: it inserts numbered bounds, builds the grid, then queries it, in
 * that order.
 */
#include <random>

#include "engine/physics/BroadphaseGrid.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::Bounds;
using engine::GameObject;
using engine::Physics;
using engine::RaycastHit;
using test::PhysicsTest;

TEST_F(PhysicsTest, ShapesFollowPositionRotationAndLossyScale) {
  GameObject* parent = world.CreateObject("parent");
  parent->transform()->SetLocalScale({2, 2, 2});
  parent->transform()->SetPosition({10, 0, 0});
  GameObject* child = world.CreateObject("child", parent->transform());
  child->transform()->SetLocalEulerAngles({0, 90, 0});
  auto* box = child->AddComponent<engine::BoxCollider>();
  box->size = {1, 1, 4};
  // The 90 degree turn sends local +z to world +x, so the centre lands at x = 10 + 2 * 1 = 12 and
  // the half length is 4 * 2 / 2 = 4. Local x ends up along world z, which leaves a thickness of 1
  // * 2 = 2 there.
  box->center = {0, 0, 1};
  // Length 8 along world x after the turn and the scale; centre offset 2 along +x.
  Bounds b = box->bounds();
  EXPECT_NEAR(b.min.x, 8, 1e-4f);
  EXPECT_NEAR(b.max.x, 16, 1e-4f);
  EXPECT_NEAR(b.max.z - b.min.z, 2, 1e-4f);

  auto* capsule = world.CreateObject("c")->AddComponent<engine::CapsuleCollider>();
  capsule->direction = 0;
  // The stretched y axis lies across this capsule, so it scales the radius, 0.5 * 3, while the
  // length along x keeps its scale of 1.
  capsule->transform()->SetLocalScale({1, 3, 1});
  Bounds c = capsule->bounds();  // radius grows to 1.5, leaving no straight part
  EXPECT_NEAR(c.max.x, 1.5f, 1e-4f);
  EXPECT_NEAR(c.max.y, 1.5f, 1e-4f);
}

TEST_F(PhysicsTest, RaycastFindsTheNearestSurface) {
  Box("near", {5, 0, 0}, {2, 2, 2}, false);
  Box("far", {10, 0, 0}, {2, 2, 2}, false);
  Box("zone", {2, 0, 0}, {1, 4, 4}, true);
  auto* ball = world.CreateObject("ball")->AddComponent<engine::SphereCollider>();
  ball->transform()->SetPosition({0, 0, 6});
  auto* pill = world.CreateObject("pill")->AddComponent<engine::CapsuleCollider>();
  pill->transform()->SetPosition({0, 0, -6});

  RaycastHit hit;
  // The direction has length 2, yet the distance comes out in metres: the near face is at x = 5 -
  // 1 = 4. An unnormalised ray would report 2.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, 100, hit, false));
  EXPECT_EQ(hit.collider->gameObject()->name(), "near");
  EXPECT_NEAR(hit.distance, 4, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 100, hit));
  EXPECT_EQ(hit.collider->gameObject()->name(), "zone") << "triggers count unless excluded";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 3.5f, hit, false)) << "out of reach";
  // The origin is the centre of "near", and a ray does not hit the shape it starts in.
  EXPECT_FALSE(Physics::Raycast({5, 0, 0}, {0, 1, 0}, 100, hit)) << "starting inside";
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 100, hit));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}, hit)) << "unbounded, into nothing";
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, -1}, 100, hit));
  EXPECT_NEAR(hit.distance, 5.5f, 1e-4f);  // the capsule's side
  ASSERT_TRUE(Physics::Raycast({0, 5, -6}, {0, -1, 0}, 100, hit));
  EXPECT_NEAR(hit.distance, 4, 1e-4f);  // its cap, 1 m above the centre
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
}

TEST_F(PhysicsTest, OverlapSphereSkipsDisabledAndOptionallyTriggers) {
  Box("solid", {0, 0, 0}, {1, 1, 1}, false);
  Box("zone", {1, 0, 0}, {1, 1, 1}, true);
  GameObject* off = Box("off", {0, 0, 0}, {1, 1, 1}, false);
  off->SetActive(false);
  // The sphere sits on the face both boxes share at x = 0.5 and touches each. The inactive box
  // fills the same space as the solid one, so a result of three would mean it was counted.
  EXPECT_EQ(Physics::OverlapSphere({0.5f, 0, 0}, 0.1f).size(), 2u);
  auto solids = Physics::OverlapSphere({0.5f, 0, 0}, 0.1f, false);
  ASSERT_EQ(solids.size(), 1u);
  EXPECT_EQ(solids[0]->gameObject()->name(), "solid");
  EXPECT_TRUE(Physics::OverlapSphere({5, 0, 0}, 1).empty());
  EXPECT_TRUE(Physics::OverlapSphere({NAN, 0, 0}, 1).empty());
}

TEST(BroadphaseGrid, FindsExactlyTheIntersectingBounds) {
  std::mt19937 rng(7);
  auto range = [&](float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng);
  };
  std::vector<Bounds> items;
  for (int i = 0; i < 400; ++i) {
    glm::vec3 c(range(-30.0f, 30.0f), range(-1.0f, 1.0f), range(-30.0f, 30.0f));
    // Mostly small, a few huge (floors, walls) and one far away.
    glm::vec3 half = i % 50 == 0 ? glm::vec3(40, 0.1f, 3) : glm::vec3(range(0.1f, 2.0f));
    if (i == 1) c = {1e7f, 0, -1e7f};
    items.push_back({c - half, c + half});
  }
  engine::BroadphaseGrid grid;
  // Ids are the indices into items, which lets the brute-force loop below produce comparable
  // lists.
  for (int i = 0; i < static_cast<int>(items.size()); ++i) grid.Insert(i, items[i]);
  grid.Build();
  for (int q = 0; q < 100; ++q) {
    Bounds query = items[q];
    // The last query spans everything, so the item at 1e7 must be found as well.
    if (q == 99) query = {glm::vec3(-1e9f), glm::vec3(1e9f)};
    std::vector<int> found, expected;
    grid.Query(query, [&](int id) { found.push_back(id); });
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
      if (items[i].Intersects(query)) expected.push_back(i);
    // Only the set of ids matters, not the order of the callbacks. Comparing whole lists also
    // catches an id reported twice.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected) << "query " << q;
  }
}
