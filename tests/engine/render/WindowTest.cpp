#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/Window.h"
#include "engine/render/DemoScene.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/FixedSeed.h"

using namespace engine;

// Tests run with the dummy video driver: no display, so no window, and one clear line.
TEST(Window, WithoutADisplayCreationFailsWithOneClearLine) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string error;
  auto window = Window::Create({}, error);
  EXPECT_EQ(window, nullptr);
  EXPECT_NE(error.find("--headless"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_FALSE(Window::RumbleFirst(1, 1, 100));
}

TEST(RenderSystem, HeadlessFramesRunWithoutAContext) {
  test::SeedTheGame();  // the demo's dust
  World world;
  DemoScene::Build(world, 50);
  auto& rs = world.System<RenderSystem>();
  world.Step(0.5f);
  EXPECT_FALSE(rs.attached());
  EXPECT_FALSE(rs.Render());
}
