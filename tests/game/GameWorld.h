#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/save/SaveStore.h"
#include "engine/scene/World.h"
#include "tests/support/FixedSeed.h"
#include "tests/support/TempSave.h"

namespace test {

// A headless world with the game's save store in a throwaway directory, so no test ever
// reads or writes the player's real progress.
class GameWorld : public ::testing::Test {
 protected:
  GameWorld() { SeedTheGame(); }
  // Closes and reopens the same save, as a restart of the game does.
  void ReopenSave() { tempSave.Reopen(); }
  engine::SaveStore& save() { return engine::SaveStore::Main(); }

  engine::GameObject* Object(const std::string& name, engine::GameObject* parent = nullptr) {
    return world.CreateObject(name, parent ? parent->transform() : nullptr);
  }
  // One frame at 60 fps.
  void Frame() { world.Frame(1.0f / 60.0f); }

  TempSave tempSave;  // outlives the world, whose teardown may still save
  engine::World world;
};

}  // namespace test
