#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/save/SaveStore.h"
#include "engine/scene/World.h"
#include "engine/serialize/SceneFiles.h"
#include "tests/support/FixedSeed.h"

namespace bench {

// A save of its own in a temp directory, removed at the end of the benchmark.
class TempBenchSave {
 public:
  TempBenchSave(const std::string& name, benchmark::State& state)
      : dir_(std::filesystem::temp_directory_path() / (name + "_" + std::to_string(getpid()))) {
    std::filesystem::remove_all(dir_);
    std::string error;
    ok_ = engine::SaveStore::OpenMain(dir_, &error);
    if (!ok_) state.SkipWithError(error.c_str());
  }
  ~TempBenchSave() { std::filesystem::remove_all(dir_); }
  bool ok() const { return ok_; }

 private:
  std::filesystem::path dir_;
  bool ok_ = false;
};

// Loads a scene of a content root into the world, its dice seeded; false (the benchmark
// skipped) on error.
inline bool LoadScene(engine::World& world, const std::string& root, const std::string& name,
                      benchmark::State& state) {
  test::SeedTheGame();  // the same dice as the tests: two runs play the same customers
  engine::SceneFiles::Install(world, root);
  std::string error;
  if (world.LoadSceneNow(name, &error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

}  // namespace bench
