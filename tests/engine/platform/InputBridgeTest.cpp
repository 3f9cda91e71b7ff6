/*
 * Feeds window events to the bridge and reads the result back through Input's queries. The fixture
 * tests send events, run a world frame so that Input takes them in, and then check. Input is
 * shared by the whole process, so the fixture resets its feed on both sides of a test. The key
 * code table is checked separately, without a world.
 */
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/platform/InputBridge.h"
#include "engine/scene/World.h"

using engine::Input;
using engine::InputBridge;
using engine::Key;
using engine::TouchPhase;
using Phase = engine::WindowEvents::Phase;

namespace {

// A 540x960 drawable; the window reports positions bottom-left, like the model does.
class InputBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Feed().Reset();
    Input::SetScreenSize(540, 960);
    Input::SetSimulateMouseWithTouches(true);
  }
  void TearDown() override { Input::Feed().Reset(); }
  void Frame() { world.Frame(1.0f / 60); }

  engine::World world;
  // Has to match the 960 given to Input in SetUp, since pointer heights are converted using the
  // window height.
  InputBridge bridge{960};
};

TEST(InputBridgeKeys, SdlKeycodesMapOntoTheGameKeys) {
  // An empty key means the code is to be ignored. The mapping is not one to one: both Enter keys
  // give the same game key.
  struct Case {
    int32_t sdl;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {SDLK_a, Key::A},
      {SDLK_w, Key::W},
      {SDLK_z, Key::Z},
      {SDLK_0, Key::Alpha0},
      {SDLK_9, Key::Alpha9},
      {SDLK_F1, Key::F1},
      {SDLK_F12, Key::F12},
      {SDLK_LEFT, Key::LeftArrow},
      {SDLK_RIGHT, Key::RightArrow},
      {SDLK_UP, Key::UpArrow},
      {SDLK_DOWN, Key::DownArrow},
      {SDLK_SPACE, Key::Space},
      {SDLK_ESCAPE, Key::Escape},
      {SDLK_RETURN, Key::Enter},
      {SDLK_KP_ENTER, Key::Enter},
      {SDLK_TAB, Key::Tab},
      {SDLK_BACKSPACE, Key::Backspace},
      {SDLK_LSHIFT, Key::LeftShift},
      {SDLK_RSHIFT, Key::RightShift},
      {SDLK_LCTRL, Key::LeftControl},
      {SDLK_RCTRL, Key::RightControl},
      {SDLK_LALT, Key::LeftAlt},
      {SDLK_RALT, Key::RightAlt},
      // Keys the game does not read.
      {SDLK_CAPSLOCK, std::nullopt},
      {SDLK_F13, std::nullopt},
      {SDLK_KP_1, std::nullopt},
      {'A', std::nullopt},  // upper-case codes are never sent; letters arrive lower case
  };
  for (const Case& c : cases)
    EXPECT_EQ(InputBridge::KeyFromKeycode(c.sdl), c.key) << "SDL key code " << c.sdl;
}

TEST_F(InputBridgeTest, KeysHoldUntilReleaseAndFocusLossLetsGo) {
  // The flags are pressed, then auto-repeat.
  bridge.OnKey(SDLK_d, true, false);
  bridge.OnKey(SDLK_d, true, true);  // auto-repeat is no new press
  Frame();
  EXPECT_TRUE(Input::GetKeyDown(Key::D));
  // A second frame with no new event separates the press, which shows for one frame, from the
  // hold, which lasts.
  Frame();
  EXPECT_TRUE(Input::GetKey(Key::D));
  EXPECT_FALSE(Input::GetKeyDown(Key::D));
  EXPECT_GT(Input::GetAxis("Horizontal"), 0);

  // No key-up will arrive for D, so the pause itself has to release it; otherwise the key would
  // still count as held on return.
  bridge.OnPause(true);  // the release happens in another window
  Frame();
  EXPECT_FALSE(Input::GetKey(Key::D));
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
}

TEST_F(InputBridgeTest, MousePositionsAndButtonsArriveUnflipped) {
  // The window's bottom-left point (100, 900) is near the top of the screen.
  bridge.OnMouse(Phase::Down, 2, {100, 900});  // the window's right button
  Frame();
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 900));
  EXPECT_TRUE(Input::GetMouseButtonDown(1)) << "the model's right button";
  EXPECT_FALSE(Input::GetMouseButton(0));
  // Both events fall into one frame, which must show the newest position and the release together.
  bridge.OnMouse(Phase::Move, 0, {110, 880});
  bridge.OnMouse(Phase::Up, 2, {110, 880});
  Frame();
  EXPECT_EQ(Input::mousePosition(), glm::vec2(110, 880));
  EXPECT_TRUE(Input::GetMouseButtonUp(1));

  // After a resize the flip uses the new height.
  Input::SetScreenSize(540, 600);
  // The bridge and Input each keep a window height, so both are told of the new one before the
  // next event.
  bridge.OnResize(540, 600);
  bridge.OnMouse(Phase::Move, 0, {20, 30});
  Frame();
  EXPECT_EQ(Input::mousePosition(), glm::vec2(20, 30));
}

TEST_F(InputBridgeTest, DeviceFingersBecomeSmallReusedTouchIds) {
  // Device ids can be any 64-bit value, and the first one here does not fit in 32 bits. The game
  // sees 0 and 1 instead, handed out in the order the fingers went down.
  const int64_t first = 0x7fff0000aaaa, second = 42;
  bridge.OnTouch(Phase::Down, first, {100, 200});
  bridge.OnTouch(Phase::Down, second, {300, 400});
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(100, 200));
  EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(1).position, glm::vec2(300, 400));

  bridge.OnTouch(Phase::Up, first, {100, 200});
  bridge.OnTouch(Phase::Move, 777, {1, 1});  // a finger never seen going down
  Frame();
  // By the second frame the lifted finger has left the list. The other keeps id 1 although it is
  // now at index 0, so an id must not be used as an index.
  Frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

  bridge.OnTouch(Phase::Down, 99, {50, 60});  // takes the freed id
  Frame();
  ASSERT_EQ(Input::touchCount(), 2);
  // The new touch is searched for by id because its place in the list is not part of what is
  // promised.
  bool reused = false;
  for (int i = 0; i < Input::touchCount(); ++i)
    if (Input::GetTouch(i).fingerId == 0 && Input::GetTouch(i).phase == TouchPhase::Began)
      reused = Input::GetTouch(i).position == glm::vec2(50, 60);
  EXPECT_TRUE(reused);
}

TEST_F(InputBridgeTest, StickFeedsTheAxesAndUnplugStopsIt) {
  bridge.OnGamepadStick({0.1f, 1.0f});  // x inside the dead zone
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
  EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 1);
  // An unplugged stick sends no final centred position, so its last value of 1 has to be cleared
  // here.
  bridge.OnGamepadConnected(false);
  Frame();
  EXPECT_EQ(Input::GetAxisRaw("Vertical"), 0);
}

}  // namespace
