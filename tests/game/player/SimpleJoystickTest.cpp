#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "tests/game/player/JoystickWorld.h"

namespace {

constexpr float kStickEps = 1e-4f;

class SimpleJoystickTest : public test::JoystickWorld {
 protected:
  SimpleJoystickTest() {
    engine::Input::Feed().Reset();
    Frame();  // Start: the glide threshold is worked out from the base's size
  }
  ~SimpleJoystickTest() override { engine::Input::Feed().Reset(); }
};

TEST_F(SimpleJoystickTest, DeflectionIsTheOffsetOverHalfTheBaseNormalisedNotClamped) {
  struct Case {
    glm::vec2 offset;
    float h, v;
  };
  const float d = 1 / std::sqrt(2.0f);
  const Case cases[] = {
      {{0, 0}, 0, 0},  // a touch that does not move
      {{50, 0}, 0.5f, 0},       {{0, -30}, 0, -0.3f}, {{300, 0}, 1, 0},  // beyond the edge
      {{100, 100}, d, d},  // a diagonal is scaled to length 1, not clamped per axis
      {{-80, 60}, -0.8f, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
    Deflect(c.offset);
    EXPECT_NEAR(joystick->inputVector().x, c.h, kStickEps);
    EXPECT_NEAR(joystick->inputVector().z, c.v, kStickEps);
    EXPECT_NEAR(knob->anchoredPosition.x, c.h * 200, 1e-2f);  // padding offset 1
    EXPECT_NEAR(knob->anchoredPosition.y, c.v * 200, 1e-2f);
    EXPECT_TRUE(joystick->Contolling());
    Release();
  }
}

TEST_F(SimpleJoystickTest, PaddingOffsetShortensTheKnobsTravel) {
  joystick->joysticPaddingOffset = 4;
  Deflect({50, 0});
  EXPECT_NEAR(knob->anchoredPosition.x, 0.5f * 200 / 4, 1e-3f);
  EXPECT_NEAR(joystick->Horizontal(), 0.5f, kStickEps);
}

TEST_F(SimpleJoystickTest, ReleaseZeroesAtOnceAndFadesOut) {
  Deflect({60, 40});
  world.Step(0.3f);
  EXPECT_NEAR(group->alpha, 0.6f, 1e-3f);
  Release();
  EXPECT_EQ(joystick->Horizontal(), 0);
  EXPECT_EQ(joystick->Vertical(), 0);
  EXPECT_EQ(knob->anchoredPosition, glm::vec2(0));
  EXPECT_FALSE(joystick->Contolling());
  world.Step(0.3f);
  EXPECT_NEAR(group->alpha, 0, 1e-3f);
}

TEST_F(SimpleJoystickTest, FadeIsClampedToTheOpacityRange) {
  joystick->ChangeJoystickFade(3);
  world.Step(0.3f);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  joystick->ChangeJoystickFade(-1);
  world.Step(0.3f);
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

TEST_F(SimpleJoystickTest, KeyboardSteersEachAxisThatTheTouchLeavesAtZero) {
  engine::Input::Feed().KeyDown(engine::Key::D).KeyDown(engine::Key::W);
  world.Step(0.5f);
  EXPECT_NEAR(joystick->Horizontal(), 1, kStickEps);
  EXPECT_NEAR(joystick->Vertical(), 1, kStickEps);
  Deflect({-50, 0});  // horizontal only: vertical still comes from the keys
  EXPECT_NEAR(joystick->Horizontal(), -0.5f, kStickEps);
  EXPECT_NEAR(joystick->Vertical(), 1, kStickEps);
}

TEST_F(SimpleJoystickTest, BaseGlidesAfterAFingerPulledFarOut) {
  joystick->joystickMovementSpeed = 300;  // pixels a second
  const glm::vec2 start = Centre();
  Deflect({50, 0});  // within the travel: the base stays
  world.Step(0.2f);
  EXPECT_NEAR(glm::length(Centre() - start), 0, kStickEps);

  auto drag = At(start + glm::vec2(400, 0));
  joystick->OnDrag(drag);  // knob at 200 > half the 200x200 diagonal (141)
  Frame();
  // Toward finger - 1.3 knob = start + (140, 0), 5 pixels a frame.
  EXPECT_NEAR(Centre().x - start.x, 5, 0.1f);
  world.Step(1.0f);
  EXPECT_NEAR(Centre().x - start.x, 140, 0.1f);  // lands on the target, no overshoot
  EXPECT_NEAR(Centre().y, start.y, kStickEps);
}

TEST_F(SimpleJoystickTest, TouchAreaForwardsPointerEvents) {
  const glm::vec2 touch{300, 500};
  ui.PointerDown(0, touch);
  // The base jumps under the finger; no movement yet.
  EXPECT_NEAR(glm::length(Centre() - touch), 0, kStickEps);
  EXPECT_TRUE(joystick->Contolling());
  EXPECT_EQ(joystick->inputVector(), glm::vec3(0));
  ui.PointerMove(0, touch + glm::vec2(0, 70));
  EXPECT_NEAR(joystick->Vertical(), 0.7f, 1e-3f);
  ui.PointerUp(0, touch + glm::vec2(0, 70));
  EXPECT_FALSE(joystick->Contolling());
  EXPECT_EQ(joystick->Vertical(), 0);
}

}  // namespace
