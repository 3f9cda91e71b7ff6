/*
 * Measures what it costs to write and read a save store on disk, for single floats and for a whole
 * component record. Each benchmark opens its store in a fresh temporary directory, and the record
 * ones share a fixture that fills a world with stations and a registry referring to them. Opening
 * the store and building the world happen before the timed loop, and a failed open skips the
 * benchmark. The write benchmarks take the sync mode as their argument, so the same work is timed
 * under both.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/save/SaveStore.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

using engine::SaveStore;
namespace fs = std::filesystem;

namespace {

struct ScratchDir {
  ScratchDir() {
    // mkdtemp overwrites the six X characters in place, hence a mutable string rather than a
    // constant.
    std::string pattern = (fs::temp_directory_path() / "meadow-bench-XXXXXX").string();
    path = mkdtemp(pattern.data());
  }
  ~ScratchDir() {
    // With an error code remove_all reports filesystem failures there instead of throwing, which
    // in a destructor would end the program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

struct Station : engine::Component {};

struct Entry {
  engine::Ref<Station> station;
  bool bought = false, canBuy = false;
  int moneyAdded = 0, count = 0;
  void Serialize(engine::Archive& a) {
    a("magazineObject", station)("bought", bought)("canBuy", canBuy)("moneyAdded", moneyAdded)(
        "currentObjectsCount", count);
  }
};

struct Registry : engine::Component {
  std::vector<Entry> entries;
  // The benchmarks pass this same name to SaveRecord, so the two have to change together.
  void Serialize(engine::Archive& a) override { a("magazineObjects", entries); }
};

SaveStore::Sync SyncOf(const benchmark::State& state) {
  return state.range(0) ? SaveStore::Sync::Full : SaveStore::Sync::Normal;
}

// One value written, as the wallet does after every coin. Arg: 0 NORMAL, 1 FULL sync.
void BM_SetFloat(benchmark::State& state) {
  ScratchDir dir;
  SaveStore store;
  if (!store.Open(dir.path, nullptr, SyncOf(state))) return state.SkipWithError("open failed");
  float money = 0;
  for (auto _ : state) store.SetFloat("MONEY_SAVEKEY", money += 1);
}
BENCHMARK(BM_SetFloat)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_GetFloat(benchmark::State& state) {
  ScratchDir dir;
  SaveStore store;
  if (!store.Open(dir.path)) return state.SkipWithError("open failed");
  // Stored before the loop, so the reads look up an existing key rather than one that was never
  // set.
  store.SetFloat("MONEY_SAVEKEY", 10);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetFloat("MONEY_SAVEKEY", 0));
}
BENCHMARK(BM_GetFloat);

// The registry record with `stations` stations (200 by default), each a reference plus
// four values.
struct RecordFixture {
  explicit RecordFixture(SaveStore::Sync sync, int stations = 200) {
    ok = store.Open(dir.path, nullptr, sync);
    registry = world.CreateObject("Registry")->AddComponent<Registry>();
    for (int i = 0; i < stations; ++i) {
      auto* g = world.CreateObject("Station" + std::to_string(i));
      world.AssignId(g, 100 + i);
      // Values vary by index: station 9 gets bought false, canBuy true, moneyAdded 9 and count 2
      // (9 % 7).
      registry->entries.push_back({g->AddComponent<Station>(), i % 2 == 0, true, i, i % 7});
    }
  }
  // Members are destroyed in reverse order, so the store goes before the directory holding its
  // files is removed.
  ScratchDir dir;
  SaveStore store;
  engine::World world;
  Registry* registry;
  bool ok;
};

void BM_SaveRecord200(benchmark::State& state) {
  RecordFixture f(SyncOf(state));
  if (!f.ok) return state.SkipWithError("open failed");
  for (auto _ : state) {
    // Changes one entry per iteration, so consecutive saves don't carry identical data.
    f.registry->entries[0].count++;
    f.store.SaveRecord("MAGAZINES_SAVEKEY", *f.registry, {"magazineObjects"});
  }
}
BENCHMARK(BM_SaveRecord200)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// The save of one frame in which a unit is paid into a pad: the wallet and the registry of
// three shops (12 stations each) in one transaction. Goal: at most 1 ms. Arg: sync.
void BM_PaidUnitFrame(benchmark::State& state) {
  RecordFixture f(SyncOf(state), 3 * 12);
  if (!f.ok) return state.SkipWithError("open failed");
  float money = 1e6f;
  for (auto _ : state) {
    f.store.BeginBatch();
    f.store.SetFloat("MONEY_SAVEKEY", money -= 1);
    // Index 5 needs at least six stations; this fixture has 36.
    f.registry->entries[5].moneyAdded++;
    f.store.SaveRecord("MAGAZINES_SAVEKEY", *f.registry, {"magazineObjects"});
    if (!f.store.CommitBatch()) return state.SkipWithError("commit failed");
  }
}
BENCHMARK(BM_PaidUnitFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_LoadRecord200(benchmark::State& state) {
  RecordFixture f(SaveStore::Sync::Normal);
  if (!f.ok) return state.SkipWithError("open failed");
  f.store.SaveRecord("MAGAZINES_SAVEKEY", *f.registry, {"magazineObjects"});
  for (auto _ : state) f.store.LoadRecord("MAGAZINES_SAVEKEY", *f.registry);
}
BENCHMARK(BM_LoadRecord200)->Unit(benchmark::kMicrosecond);

}  // namespace
