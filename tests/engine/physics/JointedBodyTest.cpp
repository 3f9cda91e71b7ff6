/*
 * Exercises a two-bone chain of jointed bodies as it switches between following its transforms and
 * being simulated. The constructor builds the arm with both bones kinematic, and Simulate flips
 * the two together. Tests run a step after posing the bones and before switching, then let fixed
 * steps carry the motion. They check the joint, the return to the authored pose and what happens
 * when a bone loses its collider, its body or its active state.
 */
#include <gtest/gtest.h>

#include "engine/physics/JointedBody.h"
#include "engine/physics/JointedBodySystem.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using engine::GameObject;
using engine::JointedBody;

// A two-bone arm: a box "Upper" at 2 m and a capsule "Lower" hanging from it, jointed at
// Lower's origin.
class JointedBodyTest : public test::PhysicsTest {
 protected:
  JointedBodyTest() {
    upper = Bone("Upper", nullptr, {0, 2, 0});
    auto* box = upper->AddComponent<engine::BoxCollider>();
    box->size = {0.4f, 0.2f, 0.4f};
    lower = Bone("Lower", upper, {0, -0.1f, 0});
    auto* capsule = lower->AddComponent<engine::CapsuleCollider>();
    capsule->radius = 0.1f;
    capsule->height = 0.8f;
    // The capsule is 0.8 m long, so moving its centre down by half of that puts its top end at the
    // bone's origin, where the joint is. That origin is at y = 1.9, the underside of the upper
    // box.
    capsule->center = {0, -0.4f, 0};
    lower->GetComponent<JointedBody>()->connectedBody = upper->GetComponent<JointedBody>();
  }

  // A null parent puts the bone at the root of the scene, so its local position is then its world
  // position.
  GameObject* Bone(const std::string& name, GameObject* parent, glm::vec3 local) {
    GameObject* g = world.CreateObject(name, parent ? parent->transform() : nullptr);
    g->transform()->SetLocalPosition(local);
    g->AddComponent<JointedBody>();
    return g;
  }
  void Simulate(bool on) {
    // This only sets the flags; the tests run a step before they rely on the new state.
    for (GameObject* g : {upper, lower}) g->GetComponent<JointedBody>()->isKinematic = !on;
  }
  GameObject* upper;
  GameObject* lower;
};

TEST_F(JointedBodyTest, KinematicBonesFollowTheirTransformAndIgnoreForces) {
  Steps(2);
  // A simulated bone would shoot up at 50 m/s; the checks below expect no movement and a velocity
  // of exactly zero.
  lower->GetComponent<JointedBody>()->AddForce({0, 50, 0}, engine::ForceMode::VelocityChange);
  Steps(30);
  EXPECT_NEAR(upper->transform()->position().y, 2, 1e-4);
  EXPECT_NEAR(lower->transform()->position().y, 1.9, 1e-4);
  EXPECT_EQ(lower->GetComponent<JointedBody>()->velocity(), glm::vec3(0));
}

TEST_F(JointedBodyTest, SimulatedChainFallsOntoTheFloorAndStaysJointed) {
  upper->transform()->SetLocalEulerAngles({0, 0, 50});  // so it topples rather than balances
  Steps(1);
  Simulate(true);
  Steps(150);  // three seconds: long enough to land and settle
  const glm::vec3 a = upper->transform()->position();
  const glm::vec3 b = lower->transform()->position();
  EXPECT_GT(a.y, 0.05f);  // resting on the floor, not through it
  // The box is 0.2 m thick and 0.4 m wide, so its centre rests at 0.1 m when flat and at 0.2 m on
  // a side, inside both bounds.
  EXPECT_LT(a.y, 0.45f);
  EXPECT_GT(b.y, 0.0f);
  // The joint holds the lower bone's pivot where it was in the upper bone's frame.
  const glm::vec3 pivotInUpper = glm::inverse(upper->transform()->rotation()) * (b - a);
  // Measured in the upper bone's own frame, so the check holds however the arm has landed. The
  // pivot may be off by 5 cm.
  EXPECT_NEAR(glm::length(pivotInUpper - glm::vec3(0, -0.1f, 0)), 0, 0.05f);
}

TEST_F(JointedBodyTest, AnImpulseThrowsASimulatedBoneAndKinematicAgainRestoresItsPose) {
  // The tilt gives the lower bone a pose of its own, so the restore check at the end covers
  // rotation as well as position.
  lower->transform()->SetLocalEulerAngles({0, 0, 20});
  Steps(1);
  Simulate(true);
  // Runs a simulated step before the forces, because kinematic bones ignore them.
  Steps(1);
  for (GameObject* g : {upper, lower})
    g->GetComponent<JointedBody>()->AddForce({0, 10, 0}, engine::ForceMode::Impulse);
  Steps(1);
  EXPECT_GT(upper->GetComponent<JointedBody>()->velocity().y, 8);
  Steps(20);
  EXPECT_GT(upper->transform()->position().y, 2.5f);

  Simulate(false);
  Steps(1);
  // The pose that returns is the local one from before simulation started, not the one the bones
  // were thrown into.
  EXPECT_NEAR(glm::length(upper->transform()->localPosition() - glm::vec3(0, 2, 0)), 0, 1e-4);
  EXPECT_NEAR(glm::length(lower->transform()->localPosition() - glm::vec3(0, -0.1f, 0)), 0, 1e-4);
  EXPECT_NEAR(lower->transform()->localEulerAngles().z, 20, 1e-2);
  EXPECT_FALSE(upper->GetComponent<JointedBody>()->simulated());
}

TEST_F(JointedBodyTest, BoneCollidersNeitherTriggerZonesNorAreHitByRays) {
  // Under a character's body, a plain collider would count as part of it.
  GameObject* character = world.CreateObject("Character");
  character->AddComponent<engine::Rigidbody>()->isKinematic = true;
  upper->transform()->SetParent(character->transform());
  // The zone spans y from 0.5 to 2.5 and encloses both bones, so a bone that counted as a collider
  // would be logged on entering.
  Box("Zone", {0, 1.5f, 0}, {2, 2, 2}, true);
  Steps(3);
  EXPECT_TRUE(test::TriggerLog().empty());
  engine::RaycastHit hit;
  // The ray passes through the centre of the upper box and also through the zone, and neither may
  // be reported.
  EXPECT_FALSE(engine::Physics::Raycast({0, 2, -3}, {0, 0, 1}, 10, hit, false));
}

TEST_F(JointedBodyTest, ABoneWithoutFloorContactFallsThrough) {
  // Without colliders nothing can hold the arm up, and two seconds of falling take it far below y
  // = -1.
  upper->GetComponent<engine::Collider>()->SetEnabled(false);
  lower->GetComponent<engine::Collider>()->SetEnabled(false);
  Steps(1);
  Simulate(true);
  Steps(100);
  EXPECT_LT(upper->transform()->position().y, -1);
}

TEST_F(JointedBodyTest, DestroyingOrDisablingBonesMidSimulationLeavesTheRestRunning) {
  Steps(1);
  Simulate(true);
  Steps(5);
  // Destroys the component but keeps the upper object, so the lower bone keeps its parent while
  // its joint loses the connected body.
  world.DestroyImmediate(upper->GetComponent<JointedBody>());  // the joint's other end
  Steps(5);
  EXPECT_EQ(world.System<engine::JointedBodySystem>().bodyCount(), 1u);
  lower->SetActive(false);
  Steps(1);
  EXPECT_EQ(world.System<engine::JointedBodySystem>().bodyCount(), 0u);
  lower->SetActive(true);
  Steps(30);
  EXPECT_LT(lower->transform()->position().y, 1.9f);  // built again, still simulated
}

}  // namespace
