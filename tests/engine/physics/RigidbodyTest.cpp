/*
 * Covers how a rigidbody turns requested moves, forces, gravity, drag and frozen axes into motion,
 * and how physics components are copied and read back. Moves and forces are only recorded when
 * asked for and take effect in the next fixed step, so the tests set up a body, step the world and
 * then look at the transform or the velocity. Steps last 0.02 s, which the expected numbers rely
 * on.
 */
#include <cmath>

#include "engine/serialize/Archive.h"
#include "tests/engine/physics/PhysicsFixture.h"

using engine::ForceMode;
using engine::GameObject;
using engine::Rigidbody;
using test::PhysicsTest;

TEST_F(PhysicsTest, MovePositionTakesEffectInTheNextFixedStep) {
  GameObject* g = world.CreateObject("g");
  auto* body = g->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->velocity = {9, 9, 9};  // ignored by a kinematic body
  body->MovePosition({1, 2, 3});
  body->MoveRotation(engine::QuatFromEuler({0, 90, 0}));
  // Until the step runs, the transform keeps the old pose while the body already answers with the
  // requested one.
  EXPECT_EQ(g->transform()->position(), glm::vec3(0));
  EXPECT_EQ(body->position(), glm::vec3(1, 2, 3));
  Steps(1);
  EXPECT_EQ(g->transform()->position(), glm::vec3(1, 2, 3));
  EXPECT_NEAR(g->transform()->eulerAngles().y, 90, 1e-3f);
  // Further steps must leave the pose alone: the move is used up once, and the velocity of 9 would
  // show here as drift.
  Steps(5);
  EXPECT_EQ(g->transform()->position(), glm::vec3(1, 2, 3));
}

TEST_F(PhysicsTest, AddForceModes) {
  struct Case {
    ForceMode mode;
    float expected;  // velocity after one 0.02 s step of a 2 kg body pushed by 10
  } cases[] = {{ForceMode::Force, 0.1f},
               {ForceMode::Acceleration, 0.2f},
               {ForceMode::Impulse, 5},
               {ForceMode::VelocityChange, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // A world for each case, so that the body starts at rest and no earlier push carries over.
    engine::World w;
    auto* body = w.CreateObject("g")->AddComponent<Rigidbody>();
    body->mass = 2;
    body->AddForce({10, 0, 0}, c.mode);
    w.Frame(0.02f);
    EXPECT_NEAR(body->velocity.x, c.expected, 1e-5f);
    // Velocity is updated before position, so the very first step already moves the body: for
    // Force 10 / 2 * 0.02 = 0.1 m/s, then 0.1 * 0.02 = 0.002 m.
    EXPECT_NEAR(body->transform()->position().x, c.expected * 0.02f, 1e-6f);
    w.Frame(0.02f);
    EXPECT_NEAR(body->velocity.x, c.expected, 1e-5f) << "a force lasts one step";
  }
}

TEST_F(PhysicsTest, GravityDragAndFrozenRotation) {
  GameObject* g = world.CreateObject("g");
  auto* body = g->AddComponent<Rigidbody>();
  EXPECT_FALSE(body->useGravity);
  Steps(10);
  EXPECT_EQ(g->transform()->position(), glm::vec3(0)) << "no gravity unless asked for";
  body->useGravity = true;
  Steps(50);  // one second
  EXPECT_NEAR(body->velocity.y, -9.81f, 1e-3f);
  body->useGravity = false;
  // Each step keeps 1 - 5 * 0.02 = 0.9 of the speed.
  body->drag = 5;
  Steps(50);
  EXPECT_NEAR(body->velocity.y, -9.81f * std::pow(0.9f, 50), 1e-3f);  // 10 % a step

  body->angularVelocity = {1, 1, 0};
  // Without damping the free y axis turns a full radian in 50 steps, about 57.3 degrees, while the
  // frozen x axis stays at 0.
  body->angularDrag = 0;
  body->freezeRotationX = true;
  Steps(50);
  glm::vec3 e = g->transform()->eulerAngles();
  EXPECT_NEAR(e.x, 0, 1e-3f);
  EXPECT_NEAR(e.y, glm::degrees(1.0f), 0.1f);
}

TEST_F(PhysicsTest, NonFiniteMovesAreIgnored) {
  GameObject* g = world.CreateObject("g");
  auto* body = g->AddComponent<Rigidbody>();
  body->MovePosition({NAN, 0, 0});
  body->velocity = {INFINITY, 0, 0};
  Steps(2);
  EXPECT_EQ(g->transform()->position(), glm::vec3(0));
  // The infinite velocity is cleared rather than kept, so it cannot spoil a later step.
  EXPECT_EQ(body->velocity, glm::vec3(0));
}

TEST_F(PhysicsTest, InstantiateCopiesAuthoredFields) {
  GameObject* g = world.CreateObject("g");
  auto* box = g->AddComponent<engine::BoxCollider>();
  box->size = {2, 3, 4};
  box->center = {0, 1, 0};
  box->isTrigger = true;
  auto* cap = g->AddComponent<engine::CapsuleCollider>();
  cap->direction = 2;
  cap->height = 5;
  auto* body = g->AddComponent<Rigidbody>();
  body->isKinematic = true;
  body->freezeRotationY = true;
  // The values set above differ from what a fresh component holds, so a field missed by the copy
  // shows up as its default.
  GameObject* copy = world.Instantiate(g);
  auto* box2 = copy->GetComponent<engine::BoxCollider>();
  EXPECT_EQ(box2->size, box->size);
  EXPECT_EQ(box2->center, box->center);
  EXPECT_TRUE(box2->isTrigger);
  EXPECT_EQ(copy->GetComponent<engine::CapsuleCollider>()->direction, 2);
  EXPECT_EQ(copy->GetComponent<engine::CapsuleCollider>()->height, 5);
  EXPECT_TRUE(copy->GetComponent<Rigidbody>()->isKinematic);
  EXPECT_TRUE(copy->GetComponent<Rigidbody>()->freezeRotationY);
  EXPECT_NE(engine::ComponentRegistry::Find("SphereCollider"), nullptr);
}

TEST_F(PhysicsTest, CapsuleWithABadAxisIsReportedAndStandsUpright) {
  auto* capsule = world.CreateObject("c")->AddComponent<engine::CapsuleCollider>();
  // The valid axes are 0 to 2. The bad one is reported by field name and replaced by 1, the y
  // axis, and reading goes on: height 4 still arrives and puts the top at y = 2.
  engine::Json fields = {{"direction", 7}, {"height", 4}};
  engine::ArchiveContext context;
  engine::Archive reader(engine::Archive::Mode::Read, fields, context);
  capsule->Serialize(reader);
  ASSERT_EQ(context.errors.size(), 1u);
  EXPECT_NE(context.errors[0].find("direction"), std::string::npos);
  EXPECT_EQ(capsule->direction, 1);
  EXPECT_NEAR(capsule->bounds().max.y, 2, 1e-4f);
}
