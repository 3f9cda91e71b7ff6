/*
 * Checks that animator parameters become limb poses on the demo character. A test sets parameters
 * by name or hash, steps the world so the animator moves the limbs, and reads the pose back from
 * their local rotations. Poses ease in and out, so exact checks come after a step long enough for
 * the easing to finish.
 */
#include <gtest/gtest.h>

#include "engine/render/Animator.h"
#include "engine/render/DemoScene.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {
class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    character = DemoScene::BuildCharacter(world, "Hero");
    animator = character->GetComponent<Animator>();
    world.Step(0.1f);
  }
  // Looked up on every call rather than kept, so a replaced limb is found under the same path.
  Transform* Limb(const char* path) { return character->transform()->Find(path); }
  // Forward tilt of a limb's far end, in degrees (positive: toward +z).
  float Tilt(const char* path) {
    // A limb hangs along -y at rest. Unrotated, (0, -1, 0) gives atan2(0, 1) = 0 degrees; a limb
    // pointing along +z gives atan2(1, 0) = 90.
    glm::vec3 down = Limb(path)->localRotation() * glm::vec3(0, -1, 0);
    return glm::degrees(std::atan2(down.z, -down.y));
  }
  World world;
  GameObject* character = nullptr;
  Animator* animator = nullptr;
};
}  // namespace

TEST(AnimatorParameters, ReadBackByNameOrHashAndDefaultToZero) {
  World world;
  auto* a = world.CreateObject("A")->AddComponent<Animator>();
  EXPECT_EQ(Animator::StringToHash("Movement"), Animator::StringToHash("Movement"));
  EXPECT_NE(Animator::StringToHash("Movement"), Animator::StringToHash("ObjectsInHands"));
  a->SetFloat("Movement", 0.5f);
  // Written by name and read by hash: both forms reach the same entry.
  EXPECT_FLOAT_EQ(a->GetFloat(Animator::StringToHash("Movement")), 0.5f);
  a->SetBool(Animator::StringToHash("ObjectsInHands"), true);
  EXPECT_TRUE(a->GetBool("ObjectsInHands"));
  a->SetInt("Level", 3);
  EXPECT_EQ(a->GetInt("Level"), 3);
  EXPECT_FLOAT_EQ(a->GetFloat("Unknown"), 0);
  EXPECT_FALSE(a->GetBool("Unknown"));
}

TEST_F(AnimatorTest, StandsStillWithoutMovement) {
  EXPECT_NEAR(Tilt("LegL"), 0, 1e-3f);
  EXPECT_NEAR(Tilt("Body/ArmR"), 0, 1e-3f);
  EXPECT_NEAR(Limb("Body")->localPosition().y, 0, 1e-5f);
}

TEST_F(AnimatorTest, MovementSwingsLegsInOppositionAndBobsTheBody) {
  animator->SetFloat("Movement", 1);
  float maxSwing = 0, maxBob = 0;
  bool opposite = true;
  for (int i = 0; i < 60; ++i) {
    world.Step(1.0f / 60);
    float l = Tilt("LegL"), r = Tilt("LegR");
    maxSwing = std::max(maxSwing, std::abs(l));
    // Swings within one degree of upright are skipped, since the sign means little while the legs
    // pass each other.
    if (std::abs(l) > 1 && (l > 0) == (r > 0)) opposite = false;
    maxBob = std::max(maxBob, Limb("Body")->localPosition().y);
  }
  EXPECT_GT(maxSwing, 20);
  EXPECT_LE(maxSwing, animator->swingDegrees + 1e-3f);
  EXPECT_TRUE(opposite);
  EXPECT_GT(maxBob, 0.02f);

  // Stopping eases the limbs back to rest within a moment.
  animator->SetBool("Movement", false);
  // Movement was set as a float and cleared as a bool, so this also relies on both setters
  // reaching the same parameter.
  world.Step(0.5f);
  EXPECT_NEAR(Tilt("LegL"), 0, 1e-3f);
}

TEST_F(AnimatorTest, CarryingHoldsBothArmsForwardEvenWhileWalking) {
  animator->SetBool("ObjectsInHands", true);
  animator->SetFloat("Movement", 1);
  // Gives the arms time to reach the carrying pose; the loop then checks on each frame that the
  // walk does not swing them.
  world.Step(0.5f);
  for (int i = 0; i < 20; ++i) {
    world.Step(1.0f / 60);
    EXPECT_NEAR(Tilt("Body/ArmL"), animator->carryDegrees, 1);
    EXPECT_NEAR(Tilt("Body/ArmR"), animator->carryDegrees, 1);
  }
  animator->SetBool("ObjectsInHands", false);
  animator->SetFloat("Movement", 0);
  world.Step(0.5f);
  EXPECT_NEAR(Tilt("Body/ArmL"), 0, 1e-3f);
}

TEST_F(AnimatorTest, TheWaveParameterRaisesTheRightArmOnly) {
  animator->SetBool("MakeBoost", true);
  world.Step(0.5f);
  glm::vec3 hand = Limb("Body/ArmR")->localRotation() * glm::vec3(0, -1, 0);
  // The arm has length 1 here, so a height of 0.5 means it points more than 30 degrees above
  // horizontal.
  EXPECT_GT(hand.y, 0.5f);  // above the shoulder
  EXPECT_NEAR(Tilt("Body/ArmL"), 0, 1e-3f);
}

TEST_F(AnimatorTest, ARebuiltModelIsFoundAgain) {
  animator->SetFloat("Movement", 1);
  // The old leg goes at the end of the frame; its replacement is already there.
  world.Destroy(Limb("LegL")->gameObject());
  GameObject* leg = world.CreateObject("LegL", character->transform());
  // Runs past the frame in which the old leg is destroyed, so the animator has to let go of it and
  // drive the new one.
  world.Step(0.3f);
  EXPECT_GT(std::abs(Tilt("LegL")), 1);
  EXPECT_EQ(Limb("LegL"), leg->transform());
}
