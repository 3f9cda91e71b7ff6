#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/World.h"
#include "engine/serialize/SceneFiles.h"
#include "engine/ui/UISystem.h"
#include "tests/support/FixedSeed.h"
#include "tests/support/TempSave.h"

namespace test {

// The shipped main scene on a throwaway save, with the quit and start of a returning
// player: the content tests of a shop build their saves through it.
class ShippedGame : public ::testing::Test {
 protected:
  ShippedGame() { SeedTheGame(); }
  void Load() {
    world = std::make_unique<engine::World>();
    engine::SceneFiles::Install(*world, std::string(MEADOW_SOURCE_DIR) + "/content");
    std::string error;
    ASSERT_TRUE(world->LoadSceneNow("main", &error)) << error;
    world->System<engine::UISystem>().SetScreenSize({540, 960});
    world->Step(0.2f);
  }
  // The player quits the game and starts it again.
  void Restart() {
    world->BroadcastQuit();
    world.reset();
    save.Reopen();
    Load();
  }

  TempSave save;  // outlives the world, whose teardown may still save
  std::unique_ptr<engine::World> world;
};

}  // namespace test
