/*
 * Feeds raw key, pointer, touch and gamepad events and checks what game code reads back. Fed
 * events wait in order until the next world frame takes them in, so nearly every test goes feed,
 * Frame, read. Down and up edges last for one frame. Raw positions count y from the top of the
 * screen, while the values read back count it from the bottom. The input state is static and
 * outlives a test, which is why the fixture resets it on both sides.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

using engine::Input;
using engine::Key;
using engine::TouchPhase;

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Feed().Reset();
    Input::SetScreenSize(800, 600);
    // Set every time, because one of the tests turns it off and the setting is not tied to the
    // world.
    Input::SetSimulateMouseWithTouches(true);
  }
  void TearDown() override { Input::Feed().Reset(); }
  void Frame(float dt = 0.02f) { world.Frame(dt); }

  engine::World world;
};

TEST_F(InputTest, KeyEdgesLastOneFrame) {
  Input::Feed().KeyDown(Key::Space);
  EXPECT_FALSE(Input::GetKey(Key::Space)) << "fed events wait for the next frame";
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  Input::Feed().KeyDown(Key::Space);  // auto-repeat is no new press
  Frame();
  EXPECT_FALSE(Input::GetKeyDown(Key::Space));
  EXPECT_TRUE(Input::GetKey(Key::Space));
  Input::Feed().KeyUp(Key::Space);
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Space));
  EXPECT_FALSE(Input::GetKey(Key::Space));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(Key::Space));
}

TEST_F(InputTest, TapBetweenFramesIsAPressThenARelease) {
  // A release in the same frame as its press is held back, and so is everything queued behind it.
  // Frame 1 gets Enter down; frame 2 gets Enter up, F12 down and the button press; frame 3 gets
  // the button release.
  Input::Feed().KeyDown(Key::Enter).KeyUp(Key::Enter).KeyDown(Key::F12);
  Input::Feed().PointerDown(1, {10, 10}).PointerUp(1, {10, 10});
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::Enter));
  EXPECT_TRUE(Input::GetKey(Key::Enter));
  EXPECT_FALSE(Input::GetKeyUp(Key::Enter));
  EXPECT_FALSE(Input::GetKey(Key::F12)) << "what follows the release keeps its order";
  EXPECT_FALSE(Input::GetMouseButton(1));
  Frame();
  EXPECT_TRUE(Input::GetKeyUp(Key::Enter));
  EXPECT_FALSE(Input::GetKey(Key::Enter));
  EXPECT_TRUE(Input::GetKeyDown(Key::F12));
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  Frame();
  EXPECT_FALSE(Input::GetKeyUp(Key::Enter));
  EXPECT_FALSE(Input::GetKeyDown(Key::F12));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_FALSE(Input::GetMouseButton(1));
}

TEST_F(InputTest, AxisSmoothsToOneAndSnapsBackWhenReversed) {
  Input::Feed().KeyDown(Key::D);
  Frame(0.1f);
  // The axis moves by 3 a second: 0.1 * 3 = 0.3. Three such frames make 0.9, and the longer fourth
  // is cut off at 1.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-5f);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
  Frame(0.1f);
  Frame(0.1f);
  Frame(0.2f);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 1) << "reaches exactly 1";
  Input::Feed().KeyUp(Key::D).KeyDown(Key::LeftArrow);
  Frame(0.1f);
  // The reversal drops the 1 to 0 first and then moves 0.3 the other way; easing alone would have
  // given 0.7.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.3f, 1e-5f) << "snaps through 0";
  Input::Feed().KeyUp(Key::LeftArrow);
  Frame(0.05f);
  // Without a held key it goes back at the same rate: -0.3 + 0.05 * 3 = -0.15.
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.15f, 1e-5f) << "eases back without a snap";
  Frame(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0);

  Input::Feed().KeyDown(Key::W).KeyDown(Key::S);
  Frame(0.5f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0) << "opposite keys cancel";
}

TEST_F(InputTest, StickDeadZoneAndTheStrongerSourceWins) {
  // Values up to 0.15 count as rest and the remainder is stretched to the full range: (0.575 -
  // 0.15) / 0.85 = 0.5. Anything beyond 1 is cut off.
  struct Case {
    float stick;
    float expected;
  } cases[] = {{0.1f, 0}, {-0.149f, 0}, {0.15f, 0}, {0.575f, 0.5f}, {-1, -1}, {2, 1}};
  for (const Case& c : cases) {
    Input::Feed().GamepadStick(c.stick, 0);
    // One short frame is enough, since the stick is not smoothed; a key would only have reached
    // 0.06 by now.
    Frame();
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.expected, 1e-5f) << c.stick;
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.expected, 1e-5f) << c.stick;
  }
  // The larger magnitude wins, whatever its sign: -1 from the key against 0.5 from the stick.
  Input::Feed().GamepadStick(0.575f, 0).KeyDown(Key::A);
  Frame(1);
  EXPECT_EQ(Input::GetAxis("Horizontal"), -1) << "the held key is stronger";
  Input::Feed().GamepadStick(0, -0.575f);
  Frame();
  EXPECT_NEAR(Input::GetAxis("Vertical"), -0.5f, 1e-5f);
}

TEST_F(InputTest, PointerPositionHasABottomLeftOriginAndDrivesMouseAxes) {
  Input::Feed().PointerMove({100, 50});
  Frame();
  // 600 - 50 = 550.
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 550));
  Input::Feed().PointerMove({120, 40}).PointerMove({130, 30});
  Frame();
  // The two moves add up to 30 pixels right and 20 up, at a tenth of an axis unit for each pixel.
  EXPECT_NEAR(Input::GetAxis("Mouse X"), 3, 1e-5f);
  EXPECT_NEAR(Input::GetAxis("Mouse Y"), 2, 1e-5f) << "moving up the screen is positive";
  Frame();
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0);
  // Raw y 900 is held at 600, which is 0 from the bottom.
  Input::Feed().PointerMove({-50, 900});
  Frame();
  EXPECT_EQ(Input::mousePosition(), glm::vec2(0, 0)) << "clamped to the screen";
  Input::Feed().Scroll({0, 2}).Scroll({0, 1});
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 3));
  Frame();
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0));
}

TEST_F(InputTest, TouchPhasesAndMouseEmulation) {
  Input::Feed().TouchDown(7, {100, 500});
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 100));
  EXPECT_TRUE(Input::GetMouseButtonDown(0)) << "the first finger is the mouse";
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 100));
  // The pointer jumps to the finger, but that jump must not be read as motion.
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0) << "landing is no drag";

  Input::Feed().TouchDown(8, {700, 100}).TouchMove(7, {110, 480});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // Raw y falls from 500 to 480, which is 20 upward once flipped.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(10, 20));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(110, 120)) << "only the first finger moves it";

  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0));

  Input::Feed().TouchUp(7, {110, 480}).TouchCancel(8);
  Frame();
  // Lifted fingers stay listed for one more frame, so that their last phase can be read.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).fingerId, -1) << "out of range is an empty touch";
}

TEST_F(InputTest, QuickTapShowsBeganThenEnded) {
  // Split over two frames in the same way as a quick key tap.
  Input::Feed().TouchDown(1, {10, 10}).TouchUp(1, {10, 10});
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  Frame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, MouseMakesNoTouchesAndEmulationCanBeTurnedOff) {
  Input::Feed().PointerDown(0, {5, 5});
  Frame();
  EXPECT_EQ(Input::touchCount(), 0);
  Input::Feed().PointerUp(0, {5, 5});
  // Lets the mouse release be taken in first; otherwise the button could still read as held at the
  // end.
  Frame();
  Input::SetSimulateMouseWithTouches(false);
  Input::Feed().TouchDown(1, {10, 10});
  Frame();
  EXPECT_EQ(Input::touchCount(), 1);
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputTest, UnknownAxisReadsZeroWithOneError) {
  engine::Log::ResetCounts();
  // Both reads ask for the same unknown name, and only the first may log.
  EXPECT_EQ(Input::GetAxis("Jump"), 0);
  EXPECT_EQ(Input::GetAxisRaw("Jump"), 0);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1);
  EXPECT_FALSE(Input::GetKey(Key::Count));
  EXPECT_FALSE(Input::GetMouseButton(5));
}

TEST_F(InputTest, FeedingCreatesTheLatchingSystem) {
  // The fixture's world is still alive here, so the feed has to reach the world created last.
  engine::World fresh;
  EXPECT_EQ(fresh.FindSystem<engine::InputSystem>(), nullptr);
  Input::Feed().KeyDown(Key::Escape);
  EXPECT_NE(fresh.FindSystem<engine::InputSystem>(), nullptr);
  fresh.Frame(0.02f);
  EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
}
