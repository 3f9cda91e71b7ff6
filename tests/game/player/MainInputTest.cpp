/*
 * Feeds raw mouse and touch input and checks the yaw and pitch that MainInput makes of it, then
 * how the camera follows the pivot. Input goes through a static feed: a test queues events, runs a
 * frame so that they become that frame's movement, and then calls CameraViewInput to turn the
 * look.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "game/player/MainInput.h"
#include "tests/game/GameWorld.h"

namespace {

// A main camera and a look pivot pitched 20 degrees down; sensitivities of 60 make one
// mouse-axis unit (10 pixels) or one touch pixel a 1-degree step at 60 fps.
class MainInputTest : public test::GameWorld {
 protected:
  MainInputTest() {
    // The feed is static, so a touch or pointer position left by another test would otherwise
    // carry over; the destructor resets it too.
    engine::Input::Feed().Reset();
    engine::Input::SetScreenSize(1080, 1920);
    camera = Object("Camera")->AddComponent<engine::Camera>();
    camera->main = true;
    pivot = Object("Pivot")->transform();
    pivot->SetLocalEulerAngles({20, 0, 0});
    look = Object("Look")->AddComponent<MainInput>();
    look->target = pivot;
    look->mouseSensitivity = 60;
    // At 1/60 s a touch pixel turns the look by 6 / 60 = 0.1 degree, as much as a mouse pixel does
    // at 60.
    look->touchSensitivity = 6;
    look->targetSpeed = 1;
    // Limits are offsets from the starting orientation: with a start pitch of 20, the range -10 to
    // 10 allows 10 to 30.
    look->minClampedRotation = {-30, -10};
    look->maxClampedRotation = {30, 10};
    Frame();
  }
  ~MainInputTest() override { engine::Input::Feed().Reset(); }

  // One frame in which the mouse moved by `pixels` from the screen's middle (window
  // pixels, y down), then a look step.
  void MouseDrag(glm::vec2 pixels) {
    const glm::vec2 middle(540, 960);
    // The pointer is parked in the middle for one frame first, so the second frame's movement is
    // exactly `pixels`, wherever the pointer was before.
    engine::Input::Feed().PointerMove(middle);
    Frame();
    engine::Input::Feed().PointerMove(middle + pixels);
    Frame();
    look->CameraViewInput();
  }

  engine::Camera* camera;
  engine::Transform* pivot;
  MainInput* look;
};

TEST_F(MainInputTest, DragsTurnTheLookWithinItsLimits) {
  struct Case {
    const char* name;
    glm::vec2 min, max;
    glm::vec2 drag;      // window pixels
    glm::vec2 expected;  // (yaw, pitch)
  };
  // In the crossed case the drag asks for yaw -4, but the minimums apply: yaw 10 and pitch 20 + 5
  // = 25.
  const Case cases[] = {
      {"right turns yaw up", {-30, -10}, {30, 10}, {30, 0}, {3, 20}},
      {"up lowers pitch", {-30, -10}, {30, 10}, {0, -20}, {0, 18}},
      {"far right stops at the limit", {-30, -10}, {30, 10}, {500, 0}, {30, 20}},
      {"far down stops at the limit", {-30, -10}, {30, 10}, {0, 900}, {0, 30}},
      {"zero limits never move", {0, 0}, {0, 0}, {400, -300}, {0, 20}},
      {"crossed limits: the lower wins", {10, 5}, {-10, -5}, {-40, 0}, {10, 25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    look->minClampedRotation = c.min;
    look->maxClampedRotation = c.max;
    // This has to precede Start, which takes the pivot's present turn as the new starting
    // orientation.
    pivot->SetLocalEulerAngles({20, 0, 0});
    look->Start();  // back to the start orientation
    MouseDrag(c.drag);
    EXPECT_NEAR(look->inputRotation().x, c.expected.x, 1e-3);
    EXPECT_NEAR(look->inputRotation().y, c.expected.y, 1e-3);
  }
}

TEST_F(MainInputTest, OnlyTheFirstTouchTurnsTheLook) {
  auto& feed = engine::Input::Feed();
  feed.TouchDown(1, {300, 900}).TouchDown(2, {700, 900});
  Frame();
  // The second finger moves 200 pixels, which would add 20 degrees if it counted.
  feed.TouchMove(1, {305, 900}).TouchMove(2, {900, 900});
  Frame();
  look->CameraViewInput();
  EXPECT_NEAR(look->inputRotation().x, 0.5f, 1e-3);  // 5 px x 6 x 1/60
  EXPECT_NEAR(look->MouseInput().x, -0.5f, 1e-3);
}

TEST_F(MainInputTest, TheCameraFollowsThePivotEveryStepAndTheRollIsKept) {
  pivot->SetLocalEulerAngles({20, 0, 7});
  MouseDrag({100, 0});  // yaw 10
  world.Step(0.2f);
  const glm::vec3 p = pivot->localEulerAngles();
  EXPECT_NEAR(p.x, 20, 1e-2);
  EXPECT_NEAR(p.y, 10, 1e-2);
  EXPECT_NEAR(p.z, 7, 1e-2);
  const glm::vec3 c = camera->transform()->eulerAngles();
  const glm::vec3 w = pivot->eulerAngles();
  EXPECT_NEAR(c.x, w.x, 0.1);
  EXPECT_NEAR(c.y, w.y, 0.1);
  // The pivot's roll of 7 stays on the pivot; the camera takes over only pitch and yaw.
  EXPECT_NEAR(c.z, 0, 0.1);
}

TEST_F(MainInputTest, AKilledPlayerFreezesLookAndFollowButTheDeathSwingStillRuns) {
  world.Step(0.1f);
  const glm::quat before = camera->transform()->rotation();
  look->PlayerKilled = true;
  MouseDrag({100, 0});
  EXPECT_NEAR(look->inputRotation().x, 0, 1e-4);
  pivot->SetLocalEulerAngles({20, 45, 0});  // moved by something else: the camera stays
  world.Step(0.3f);
  // A dot product of 1 between unit quaternions means the same rotation.
  EXPECT_NEAR(glm::dot(camera->transform()->rotation(), before), 1, 1e-4);

  look->dieCameraRotation = {80, 0, 0};
  look->BlockCameraAfterPlayerDied();
  // PlayerKilled is still set here, so the swing to pitch 80 must not depend on the ordinary
  // follow.
  world.Step(0.6f);
  EXPECT_NEAR(camera->transform()->eulerAngles().x, 80, 0.1);
}

}  // namespace
