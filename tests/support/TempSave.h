#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/save/SaveStore.h"
#include "tests/engine/save/TempDir.h"

namespace test {

// The game's save store opened in a throwaway directory for as long as this lives, so no
// test ever reads or writes the player's real progress.
class TempSave {
 public:
  TempSave() { Reopen(); }
  ~TempSave() { engine::SaveStore::Main().Close(); }
  TempSave(const TempSave&) = delete;
  TempSave& operator=(const TempSave&) = delete;

  // Closes and reopens the same save, as a restart of the game does.
  void Reopen() {
    engine::SaveStore::Main().Close();
    std::string error;
    ASSERT_TRUE(engine::SaveStore::OpenMain(dir_.path(), &error)) << error;
  }

 private:
  TempDir dir_;
};

}  // namespace test
