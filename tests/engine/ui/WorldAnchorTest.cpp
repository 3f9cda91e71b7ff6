#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/WorldAnchor.h"
#include "tests/engine/ui/UIFixture.h"

namespace test {
namespace {

// A camera at the origin looking down +z at a 1080x1920 screen, and a 100x100 widget
// anchored to a world object.
class WorldAnchorTest : public UIFixture {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1080, 1920);
    world.CreateObject("Camera")->AddComponent<engine::Camera>();
    target = world.CreateObject("Target")->transform();
    target->SetPosition({0, 0, 10});
    widget = Widget("Timer", {0, 0}, {100, 100});
    rect = widget->GetComponent<engine::RectTransform>();
    rect->pivot = glm::vec2(0.5f);
    anchor = widget->AddComponent<engine::WorldAnchor>();
    anchor->target = target;
    world.Step(0.02f);
  }
  glm::vec2 Centre() const {
    const engine::ScreenRect r = rect->ScreenRectangle();
    return (r.min + r.max) * 0.5f;
  }

  engine::Transform* target = nullptr;
  engine::GameObject* widget = nullptr;
  engine::RectTransform* rect = nullptr;
  engine::WorldAnchor* anchor = nullptr;
};

TEST_F(WorldAnchorTest, SitsOnTheProjectedPointAndFollowsIt) {
  EXPECT_NEAR(Centre().x, 540, 0.5f);
  EXPECT_NEAR(Centre().y, 960, 0.5f);

  const engine::Camera* camera = engine::Camera::Main(&world);
  anchor->worldOffset = {0, 1, 0};
  anchor->screenOffset = {0, 30};
  target->SetPosition({2, -1, 12});
  world.Step(0.02f);
  const glm::vec3 expected = camera->WorldToScreenPoint({2, 0, 12});
  EXPECT_NEAR(Centre().x, expected.x, 0.5f);
  EXPECT_NEAR(Centre().y, expected.y + 30, 0.5f);
  EXPECT_EQ(rect->ScreenRectangle().size(), glm::vec2(100));  // moved, not stretched
}

TEST_F(WorldAnchorTest, APointBehindTheCameraTakesTheWidgetOffTheScreen) {
  target->SetPosition({0, 0, -10});
  world.Step(0.02f);
  const engine::ScreenRect r = rect->ScreenRectangle();
  EXPECT_TRUE(r.max.x < 0 || r.max.y < 0) << r.max.x << ", " << r.max.y;
  ui.Build();
  // Drawn where nobody sees it rather than mirrored into the middle of the screen.
  for (const engine::Quad2D& q : ui.drawList().quads) EXPECT_LT(q.max.x, 0);

  target->SetPosition({0, 0, 10});
  world.Step(0.02f);
  EXPECT_NEAR(Centre().x, 540, 0.5f);
  EXPECT_NEAR(Centre().y, 960, 0.5f);
}

}  // namespace
}  // namespace test
