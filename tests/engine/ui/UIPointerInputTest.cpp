#include "engine/input/Input.h"
#include "engine/ui/UIPointerInput.h"
#include "tests/engine/ui/UIFixture.h"

using engine::Input;

namespace test {
namespace {

// The fixture's 1080x1920 screen; the feed takes top-left positions, the UI bottom-left.
class UIPointerInputTest : public UIFixture {
 protected:
  void SetUp() override {
    Input::Feed().Reset();
    Input::SetScreenSize(1080, 1920);
    Input::SetSimulateMouseWithTouches(true);
    world.System<engine::UIPointerInput>();
    Frame();  // lays the widgets out
  }
  void TearDown() override { Input::Feed().Reset(); }
  void Frame() { world.Frame(1.0f / 60); }
  static glm::vec2 Feed(glm::vec2 bottomLeft) { return {bottomLeft.x, 1920 - bottomLeft.y}; }
};

TEST_F(UIPointerInputTest, MouseClickReachesTheButtonUnderIt) {
  ButtonAt("Buy", {100, 100}, {500, 300});
  Frame();
  Input::Feed().PointerDown(0, Feed({200, 200}));
  Frame();
  EXPECT_TRUE(clicks.empty()) << "a click needs the release";
  Input::Feed().PointerUp(0, Feed({210, 190}));
  Frame();
  EXPECT_EQ(clicks, std::vector<std::string>{"Buy"});

  // A press and release between two frames still clicks; the right button does not.
  Input::Feed().PointerDown(0, Feed({200, 200})).PointerUp(0, Feed({200, 200}));
  Frame();
  Frame();
  Input::Feed().PointerDown(1, Feed({200, 200})).PointerUp(1, Feed({200, 200}));
  Frame();
  Frame();
  Input::Feed().PointerDown(0, Feed({800, 800})).PointerUp(0, Feed({800, 800}));  // nothing there
  Frame();
  Frame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Buy", "Buy"}));
}

TEST_F(UIPointerInputTest, MouseAndFingerDragsReachTheDragHandler) {
  auto* pad = Widget("Pad", {0, 0}, {600, 600})->AddComponent<PointerProbe>();
  Frame();
  Input::Feed().PointerDown(0, Feed({100, 100}));
  Frame();
  Input::Feed().PointerMove(Feed({150, 120}));
  Frame();
  Input::Feed().PointerMove(Feed({250, 160}));
  Frame();
  Input::Feed().PointerUp(0, Feed({250, 160}));
  Frame();
  EXPECT_EQ(pad->downs, 1);
  EXPECT_EQ(pad->ups, 1);
  EXPECT_EQ(pad->dragged, glm::vec2(150, 60));

  // A finger drags the same way; its emulated mouse is not routed a second time.
  pad->downs = pad->ups = 0;
  pad->dragged = {};
  Input::Feed().TouchDown(4, Feed({300, 300}));
  Frame();
  Input::Feed().TouchMove(4, Feed({340, 280}));
  Frame();
  Input::Feed().TouchUp(4, Feed({340, 280}));
  Frame();
  Frame();
  EXPECT_EQ(pad->downs, 1);
  EXPECT_EQ(pad->ups, 1);
  EXPECT_EQ(pad->dragged, glm::vec2(40, -20));
}

TEST_F(UIPointerInputTest, FingersAreSeparatePointersAndAResetLetsThemGo) {
  auto* left = Widget("Left", {0, 0}, {400, 400})->AddComponent<PointerProbe>();
  auto* right = Widget("Right", {600, 0}, {1000, 400})->AddComponent<PointerProbe>();
  Frame();
  Input::Feed().TouchDown(0, Feed({100, 100})).TouchDown(1, Feed({700, 100}));
  Frame();
  Input::Feed().TouchMove(1, Feed({800, 100}));
  Frame();
  EXPECT_EQ(left->downs, 1);
  EXPECT_EQ(right->downs, 1);
  EXPECT_EQ(left->drags, 0);
  EXPECT_EQ(right->dragged, glm::vec2(100, 0));

  Input::Feed().Reset();  // focus lost with both fingers down
  Frame();
  EXPECT_EQ(left->ups, 1);
  EXPECT_EQ(right->ups, 1);
}

}  // namespace
}  // namespace test
