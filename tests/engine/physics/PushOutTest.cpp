/*
 * Checks that solid colliders stop moving bodies, and that triggers and simulated bodies let a
 * walker through. The parameterized tests repeat the same wall contact for a sphere, a capsule and
 * a box, each reaching 0.5 m sideways, so one expected position fits all three. Simulated bodies
 * get their speed directly, while kinematic ones are driven by a Walker. Expected positions follow
 * from the obstacle's near face minus the body's reach.
 */
#include "tests/engine/physics/PhysicsFixture.h"

using engine::GameObject;
using engine::Rigidbody;
using test::PhysicsTest;

namespace {
// Adds one of the three shapes to a body, about 0.5 m around its origin.
void AddShape(GameObject* g, int kind) {
  // The capsule is taller than the others, but its reach along x is still its radius. A kind other
  // than 0, 1 or 2 leaves the body without a shape.
  if (kind == 0) g->AddComponent<engine::SphereCollider>()->radius = 0.5f;
  if (kind == 1) {
    auto* c = g->AddComponent<engine::CapsuleCollider>();
    c->radius = 0.5f;
    c->height = 2;
  }
  if (kind == 2) g->AddComponent<engine::BoxCollider>()->size = glm::vec3(1);
}
}  // namespace

// A wall occupying x in [1, 2], long along z.
class PushOut : public PhysicsTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    Box("wall", {1.5f, 0, 0}, {1, 4, 40}, false);
  }
  GameObject* Body(bool kinematic, glm::vec3 velocity) {
    GameObject* g = world.CreateObject("body");
    auto* body = g->AddComponent<Rigidbody>();
    body->isKinematic = kinematic;
    // A kinematic body is moved through MovePosition by the Walker; a simulated one carries the
    // velocity itself.
    if (kinematic)
      g->AddComponent<test::Walker>()->velocity = velocity;
    else
      body->velocity = velocity;
    AddShape(g, GetParam());
    return g;
  }
};

TEST_P(PushOut, SimulatedBodyStopsAtTheWallAndLosesItsSpeedIntoIt) {
  GameObject* g = Body(false, {4, 0, 0});
  world.Step(1);
  // Unhindered, the body would reach x = 4. The wall's face is at x = 1 and the shape reaches 0.5,
  // which leaves the origin at 0.5.
  EXPECT_NEAR(g->transform()->position().x, 0.5f, 1e-3f);
  EXPECT_NEAR(g->GetComponent<Rigidbody>()->velocity.x, 0, 1e-4f);
}

TEST_P(PushOut, WalkerSlidesAlongTheWallWhenMovingDiagonally) {
  GameObject* g = Body(true, {3, 0, 3});
  world.Step(1);
  glm::vec3 p = g->transform()->position();
  EXPECT_LE(p.x, 0.5f + 1e-3f);
  // The lower bound catches a body thrown back from the wall instead of held against it.
  EXPECT_GT(p.x, 0.4f);
  EXPECT_NEAR(p.z, 3, 0.1f) << "the motion along the wall is kept";
  EXPECT_NEAR(p.y, 0, 1e-4f);
}

// Runs each PushOut test once per shape kind and puts the shape's name in the test name instead of
// the index.
INSTANTIATE_TEST_SUITE_P(Shapes, PushOut, ::testing::Values(0, 1, 2), [](const auto& info) {
  return std::string(info.param == 0 ? "Sphere" : info.param == 1 ? "Capsule" : "Box");
});

TEST_F(PhysicsTest, WalkerIsKeptOutOfRotatedStationsAndCorners) {
  // A station turned 45 degrees, and a corner of two walls.
  GameObject* station = Box("station", {0, 0, 5}, {2, 2, 2}, false);
  station->transform()->SetEulerAngles({0, 45, 0});
  Box("wallX", {5, 0, 0}, {1, 2, 10}, false);
  // The inner faces are at x = 4.5 and z = -4.5, so a sphere of radius 0.5 fits into the corner at
  // (4, -4).
  Box("wallZ", {0, 0, -5}, {10, 2, 1}, false);
  GameObject* a = Player({0, 0, 2}, {0, 0, 3}, 0.5f);
  GameObject* b = Player({0, 0, 0}, {3, 0, -3}, 0.5f);
  world.Step(2);
  // Nearest point of the turned box is its corner at distance sqrt(2) from its centre.
  EXPECT_NEAR(a->transform()->position().z, 5 - std::sqrt(2.0f) - 0.5f, 0.02f);
  EXPECT_NEAR(b->transform()->position().x, 4, 1e-3f);
  EXPECT_NEAR(b->transform()->position().z, -4, 1e-3f);
}

TEST_F(PhysicsTest, TriggersAndSimulatedBodiesDoNotBlock) {
  // Both the zone and the crate start on the walker's line, yet it must cover the full 5 m of one
  // second at 5 m/s.
  Box("zone", {1.5f, 0, 0}, {1, 2, 2}, true);
  GameObject* crate = world.CreateObject("crate");
  crate->transform()->SetPosition({3, 0, 0});
  crate->AddComponent<Rigidbody>();
  crate->AddComponent<engine::BoxCollider>();
  GameObject* p = Player({0, 0, 0}, {5, 0, 0});
  world.Step(1);
  EXPECT_NEAR(p->transform()->position().x, 5, 0.05f);
}

TEST_F(PhysicsTest, SolidKinematicBodyBlocksAWalker) {
  GameObject* cart = world.CreateObject("cart");
  cart->transform()->SetPosition({2, 0, 0});
  cart->AddComponent<Rigidbody>()->isKinematic = true;
  cart->AddComponent<engine::BoxCollider>();
  GameObject* p = Player({0, 0, 0}, {5, 0, 0});
  world.Step(1);
  // The cart's default box reaches 0.5 m from its centre and the player's radius is 0.25, so
  // contact is at 2 - 0.5 - 0.25 = 1.25.
  EXPECT_NEAR(p->transform()->position().x, 1.25f, 1e-3f);
  EXPECT_NEAR(cart->transform()->position().x, 2, 1e-5f) << "a resting kinematic body stays";
}
