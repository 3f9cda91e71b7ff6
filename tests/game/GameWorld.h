#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/save/SaveStore.h"
#include "engine/scene/World.h"
#include "tests/engine/save/TempDir.h"

namespace test {

// A headless world with the game's save store in a throwaway directory, so no test ever
// reads or writes the player's real progress.
class GameWorld : public ::testing::Test {
 protected:
  GameWorld() { ReopenSave(); }

  // Closes and reopens the same save, as a restart of the game does.
  void ReopenSave() {
    engine::SaveStore::Main().Close();
    std::string error;
    ASSERT_TRUE(engine::SaveStore::OpenMain(saveDir.path(), &error)) << error;
  }
  engine::SaveStore& save() { return engine::SaveStore::Main(); }

  engine::GameObject* Object(const std::string& name, engine::GameObject* parent = nullptr) {
    return world.CreateObject(name, parent ? parent->transform() : nullptr);
  }
  // One frame at 60 fps.
  void Frame() { world.Frame(1.0f / 60.0f); }

  TempDir saveDir;
  engine::World world;
};

}  // namespace test
