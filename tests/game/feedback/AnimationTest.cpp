/*
 * Tests the small looping animations: scale pulses, colour cycles, a bobbing and spinning floater,
 * and a label that turns to the camera. The fixtures prepare an object whose animation is off, and
 * the tests start it through animateOnStart, SetAnimate or a single play. They then step time past
 * the known durations and read the scale, colour or position. Where an extreme may last only
 * briefly, they sample frame by frame and keep the smallest or largest value seen.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "game/feedback/ColorAnimation.h"
#include "game/feedback/Floater.h"
#include "game/feedback/LoockAt.h"
#include "game/feedback/ScaleAnimation.h"
#include "tests/game/GameWorld.h"

namespace {

constexpr float kEps = 1e-3f;

// An object of scale 1 that pulses to 2, counting the pulse events.
class ScaleAnimationTest : public test::GameWorld {
 protected:
  ScaleAnimationTest() {
    object = Object("Button");
    pulse = object->AddComponent<ScaleAnimation>();
    pulse->endValue = glm::vec3(2);
    // Despite its name this is the duration in seconds of one leg, grow or shrink, so a larger
    // value is slower.
    pulse->AnimationSpeed = 0.2f;
    pulse->animate = false;
    pulse->beginEvent.AddListener([this](const engine::EventArg&) { ++begins; });
    pulse->endEvent.AddListener([this](const engine::EventArg&) { ++ends; });
  }
  float Scale() const { return object->transform()->localScale().x; }

  engine::GameObject* object;
  ScaleAnimation* pulse;
  int begins = 0, ends = 0;
};

TEST_F(ScaleAnimationTest, LoopGrowsHoldsAndShrinks) {
  // A cycle runs 0.2 s of growth, 0.3 s of hold and 0.2 s of shrinking. endEvent comes when the
  // hold runs out at about 0.5 s, before the shrink is done at about 0.7 s.
  pulse->withDelay = 0.3f;
  pulse->animateOnStart = true;
  Frame();
  EXPECT_EQ(begins, 1);  // raised as the grow starts...
  world.Step(0.25f);
  EXPECT_NEAR(Scale(), 2, kEps);
  EXPECT_EQ(begins, 2);  // ...and again when it completes
  EXPECT_EQ(ends, 0);    // held for withDelay
  world.Step(0.3f);
  EXPECT_EQ(ends, 1);
  float smallest = Scale();
  // Sampled on every frame because the next growth starts soon after the scale gets back to 1.
  for (int i = 0; i < 15; ++i, Frame()) smallest = std::min(smallest, Scale());
  EXPECT_NEAR(smallest, 1, kEps);  // back to the scale it had at start
  EXPECT_EQ(begins, 3);            // and the next cycle began
}

TEST_F(ScaleAnimationTest, ZeroSpeedPulsesInstantlyAndStillYieldsEachCycle) {
  pulse->AnimationSpeed = 0;
  pulse->animateOnStart = true;
  bool sawGrown = false, sawRest = false;
  // With legs of no length the loop has to give up the frame in each cycle; otherwise the first
  // Frame() would not return.
  for (int i = 0; i < 30; ++i) {
    Frame();
    sawGrown |= std::abs(Scale() - 2) < kEps;
    sawRest |= std::abs(Scale() - 1) < kEps;
  }
  EXPECT_TRUE(sawGrown);
  EXPECT_TRUE(sawRest);
  EXPECT_GT(ends, 2);
  EXPECT_LE(ends, 30);  // at most one cycle per frame
}

TEST_F(ScaleAnimationTest, StoppingMidPulseFinishesThePulse) {
  Frame();
  pulse->SetAnimate(true);
  world.Step(0.1f);
  // Comes halfway through the growth. It keeps the next cycle from starting, while the current one
  // still holds, shrinks and raises its end event.
  pulse->SetAnimate(false);
  world.Step(1.0f);
  EXPECT_NEAR(Scale(), 1, kEps);
  EXPECT_EQ(ends, 1);
  world.Step(1.0f);
  EXPECT_EQ(ends, 1);
}

TEST_F(ScaleAnimationTest, StartingTwiceRunsTwoLoops) {
  Frame();
  pulse->SetAnimate(true);
  // The second call does not replace the first loop. Both run in step, so each event arrives in
  // pairs and the final count of ends is even.
  pulse->SetAnimate(true);
  Frame();
  EXPECT_EQ(begins, 2);
  world.Step(1.0f);
  pulse->SetAnimate(false);
  world.Step(1.0f);
  EXPECT_EQ(ends % 2, 0);
  EXPECT_GE(ends, 4);
}

TEST_F(ScaleAnimationTest, SinglePulses) {
  Frame();
  pulse->PlayOnce(false);  // grows, then shrinks back as reverceScale is set
  // Just past the 0.2 s growth, so the scale is read at its peak before the shrink has moved it
  // noticeably.
  world.Step(0.22f);
  EXPECT_NEAR(Scale(), 2, kEps);
  world.Step(0.3f);
  EXPECT_NEAR(Scale(), 1, kEps);
  pulse->reverceScale = false;
  pulse->TestAnimation();
  world.Step(1.0f);
  EXPECT_NEAR(Scale(), 2, kEps);  // stays grown
  EXPECT_EQ(begins + ends, 0);    // single pulses raise no events
}

TEST_F(ScaleAnimationTest, PopInWithSetOnlySetsTheScaleWhenInactive) {
  Frame();
  pulse->reverceScale = false;
  pulse->PlayOnceWithSet();  // from nothing up to the grown scale
  EXPECT_NEAR(Scale(), 0, kEps);
  world.Step(0.3f);
  EXPECT_NEAR(Scale(), 2, kEps);

  object->SetActive(false);
  // On an inactive object the scale still drops to 0, but no growth begins, and activating the
  // object later does not make up for it.
  pulse->PlayOnceWithSet();
  EXPECT_NEAR(Scale(), 0, kEps);
  world.Step(0.3f);
  object->SetActive(true);
  world.Step(0.3f);
  EXPECT_NEAR(Scale(), 0, kEps);
}

TEST_F(ScaleAnimationTest, DeactivatingTheObjectEndsTheLoop) {
  pulse->animateOnStart = true;
  Frame();
  // Falls within the first growth, before an end event. Activating the object again does not
  // restart the loop although animateOnStart is set, so the count stays at 0.
  object->SetActive(false);
  world.Step(0.5f);
  object->SetActive(true);
  world.Step(1.0f);
  EXPECT_EQ(ends, 0);
}

class ColorAnimationTest : public test::GameWorld {
 protected:
  ColorAnimationTest() {
    auto* o = Object("Indicator");
    image = o->AddComponent<engine::Image>();
    image->color = engine::Color::White();
    colour = o->AddComponent<ColorAnimation>();
    colour->AnimationSpeed = 0.2f;
    colour->animate = false;
    colour->startColor = engine::Color::White();
    colour->endColor = engine::Color(1, 0, 0, 1);
  }
  // From white to red the green channel falls from 1 to 0 while red stays at 1, so green alone
  // tells how far the cycle has got.
  float Green() const { return image->color.g; }
  engine::Image* image;
  ColorAnimation* colour;
};

TEST_F(ColorAnimationTest, LoopsBetweenTheColoursUntilStoppedAfterACycle) {
  colour->animateOnStart = true;
  Frame();
  float least = 1;
  for (int i = 0; i < 15; ++i, Frame()) least = std::min(least, Green());
  EXPECT_NEAR(least, 0, kEps);  // reached the end colour
  float most = 0;
  for (int i = 0; i < 15; ++i, Frame()) most = std::max(most, Green());
  EXPECT_NEAR(most, 1, kEps);  // and came back
  world.Step(0.1f);
  colour->SetAnimate(false);  // mid-way to the end colour: that cycle completes
  world.Step(1.0f);
  EXPECT_NEAR(Green(), 1, kEps);
  // A further step shows that white is a resting state and not the start of another cycle.
  world.Step(0.1f);
  EXPECT_NEAR(Green(), 1, kEps);
}

TEST_F(ColorAnimationTest, PlayOnceRunsOneCycleRegardlessOfAnimate) {
  Frame();
  // `animate` is still false from the fixture, so a single cycle must not depend on it.
  colour->PlayOnce();
  float least = 1;
  for (int i = 0; i < 15; ++i, Frame()) least = std::min(least, Green());
  EXPECT_NEAR(least, 0, kEps);
  world.Step(0.5f);
  EXPECT_NEAR(Green(), 1, kEps);
}

TEST_F(ColorAnimationTest, AnimateBeforeTheFirstFrameStillColoursTheImage) {
  colour->SetAnimate(true);  // another component starts it from its Awake
  world.Step(0.1f);
  // Half of the 0.2 s leg has passed, so green must have moved clearly away from 1.
  EXPECT_LT(Green(), 0.9f);
}

class FloaterTest : public test::GameWorld {
 protected:
  FloaterTest() {
    object = Object("Coin");
    object->transform()->SetLocalPosition({1, 2, 3});
    floater = object->AddComponent<Floater>();
    floater->amplitude = 0.5f;
    floater->frequency = 2;
    floater->direction = Floater::Direction::Y;
  }
  glm::vec3 Pos() const { return object->transform()->localPosition(); }
  engine::GameObject* object;
  Floater* floater;
};

// From the start and after three days of play alike, the bob follows the fixed time.
TEST_F(FloaterTest, BobsOnItsAxisFromTheFirstFramePosition) {
  floater->Animate = true;
  // Three days are 259200 s, where a float can step only by 1/64 s. Rounding the time like that
  // could move the bob by about 0.02 units, far beyond kEps, so the phase has to be worked out in
  // double.
  for (double start : {0.0, 3 * 24 * 3600.0 + 0.01}) {
    world.time().time = world.time().fixedTime = start;
    for (int i = 0; i < 40; ++i) {
      Frame();
      const double t = world.time().fixedTime;
      // The phase is time * pi * frequency, so a frequency of 2 gives one full bob per second
      // around the starting height of 2.
      ASSERT_NEAR(Pos().y, 2 + 0.5 * std::sin(t * glm::pi<double>() * 2), kEps) << start << " " << i;
      ASSERT_NEAR(Pos().x, 1, kEps);
      ASSERT_NEAR(Pos().z, 3, kEps);
    }
  }
}

TEST_F(FloaterTest, SpinsAboutTheVerticalWhileAnimating) {
  floater->Animate = true;
  floater->rotate = true;
  floater->degreesPerSecond = 90;
  world.Step(1.0f);
  const glm::vec3 f = object->transform()->forward();
  // A quarter turn brings forward from z onto the x axis. The absolute value leaves the direction
  // of spin open, and 0.03 allows for an angle about 14 degrees off.
  EXPECT_NEAR(std::abs(f.x), 1, 0.03f);
  EXPECT_NEAR(f.y, 0, kEps);
}

TEST_F(FloaterTest, StaysStillWhenNotAnimating) {
  // Rotation is requested but Animate is not set, and it governs both the bob and the spin.
  floater->rotate = true;
  floater->degreesPerSecond = 90;
  world.Step(1.0f);
  EXPECT_NEAR(glm::length(Pos() - glm::vec3(1, 2, 3)), 0, kEps);
  EXPECT_NEAR(object->transform()->forward().z, 1, kEps);
}

// Whether the camera comes before or after it in the scene, the label turns toward it.
TEST(LoockAtTest, TurnsTowardTheMainCamera) {
  for (bool cameraFirst : {true, false}) {
    SCOPED_TRACE(cameraFirst ? "camera first" : "camera later");
    // A new world for each order keeps a single main camera in play. The camera is on +x from the
    // label, so a label facing it has a forward x of 1.
    engine::World world;
    auto addCamera = [&] {
      auto* cam = world.CreateObject("Camera");
      cam->AddComponent<engine::Camera>()->main = true;
      cam->transform()->SetPosition({10, 0, 0});
    };
    if (cameraFirst) addCamera();
    auto* label = world.CreateObject("Label");
    label->AddComponent<LoockAt>();
    if (!cameraFirst) addCamera();
    world.Step(0.5f);
    EXPECT_NEAR(label->transform()->forward().x, 1, 0.02f);
  }
}

}  // namespace
