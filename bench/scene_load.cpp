// Load time of a scene of about 1,000 objects: plain objects, prefab instances with
// overrides, forward references between roots, and a shared data asset.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/serialize/Archive.h"
#include "engine/serialize/SceneFiles.h"

namespace {

class BenchAsset : public engine::Asset {
 public:
  int cost = 0;
  void Serialize(engine::Archive& a) override { a("cost", cost); }
};
MEADOW_ASSET(BenchAsset);

class BenchShelf : public engine::Component {
 public:
  int capacity = 0;
  float speed = 0;
  std::string label;
  engine::Ref<engine::GameObject> next;
  engine::Ref<BenchShelf> peer;
  BenchAsset* goods = nullptr;
  void Serialize(engine::Archive& a) override {
    a("capacity", capacity)("speed", speed)("label", label);
    a("next", next)("peer", peer)("goods", goods);
  }
};
MEADOW_COMPONENT(BenchShelf);

// Each root adds 25 objects: the aisle itself, 4 beds of 4 and 8 shelves.
constexpr int kRoots = 40;

// Writes the asset, prefab and scene to a directory named after the process id, so that concurrent
// runs don't overwrite each other, and returns its path. The caller has to delete it.
std::string WriteContent() {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("meadow_bench_scene_" + std::to_string(getpid()));
  // The folders must exist first, as ofstream doesn't create them. Each stream below is a
  // temporary that closes at the end of its statement, so the files are complete before loading
  // starts.
  fs::create_directories(root / "scenes");
  fs::create_directories(root / "prefabs");
  fs::create_directories(root / "assets");
  std::ofstream(root / "assets/Goods.json") << R"({"type": "BenchAsset", "cost": 3})";
  std::ofstream(root / "prefabs/Bed.json") << R"({"name": "Bed", "components": [
    {"type": "BenchShelf", "capacity": 4, "peer": {"ref": "Soil"}, "goods": "Goods"}],
    "children": [{"name": "Soil", "components": [{"type": "BenchShelf"}]},
                 {"name": "Sprout"}, {"name": "Zone"}]})";
  // 40 aisles of 4 beds (4 objects each) and 8 shelves: 1,000 objects.
  engine::Json scene = engine::Json::array();
  for (int r = 0; r < kRoots; ++r) {
    engine::Json aisle = {{"name", "Aisle" + std::to_string(r)},
                          {"transform", {{"position", {r, 0, 0}}, {"rotation", {0, 90, 0}}}}};
    engine::Json children = engine::Json::array();
    for (int i = 0; i < 4; ++i)
      children.push_back(
          {{"prefab", "Bed"}, {"overrides", {{"", {{"BenchShelf", {{"capacity", i}}}}}}}});
    // For r = 0, next names Aisle1, which comes later in the file; for r = 39 it wraps around to
    // Aisle0. peer instead points back into the shelf's own aisle.
    for (int i = 0; i < 8; ++i)
      children.push_back({{"name", "Shelf"},
                          {"transform", {{"position", {0, 0, i}}}},
                          {"components",
                           {{{"type", "BenchShelf"},
                             {"capacity", i},
                             {"speed", 0.5},
                             {"label", "shelf"},
                             {"goods", "Goods"},
                             {"next", {{"ref", "Aisle" + std::to_string((r + 1) % kRoots)}}},
                             {"peer", {{"ref", "Aisle" + std::to_string(r) + "/Bed"}}}}}}});
    aisle["children"] = children;
    scene.push_back(aisle);
  }
  std::ofstream(root / "scenes/bench.json") << scene.dump(1);
  return root.string();
}

void SceneLoad(benchmark::State& state) {
  std::string content = WriteContent();
  engine::World world;
  engine::SceneFiles::Install(world, content);
  for (auto _ : state) {
    // Clearing the previous pass's scene is kept out of the timing.
    state.PauseTiming();
    world.ClearScene();
    state.ResumeTiming();
    std::string error;
    if (!world.LoadSceneNow("bench", &error)) {
      state.SkipWithError(error.c_str());
      // Leaving the loop rather than returning lets the directory be removed below.
      break;
    }
  }
  // Clearing happens at the start of a pass, so the last loaded scene is still there to count.
  state.counters["objects"] = static_cast<double>(world.objectCount());
  std::filesystem::remove_all(content);
}
BENCHMARK(SceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
