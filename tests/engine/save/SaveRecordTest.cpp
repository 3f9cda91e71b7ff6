#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/save/SaveStore.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/engine/save/TempDir.h"

using engine::Archive;
using engine::Component;
using engine::GameObject;
using engine::LogLevel;
using engine::Ref;
using engine::SaveStore;
using engine::World;

namespace {

struct Station : Component {
  int price = 10;
  void Serialize(Archive& a) override { a("price", price); }
};

struct Character : Component {};

struct StationData {
  Ref<Station> station;
  bool bought = false;
  bool canBuy = false;
  int moneyAdded = 0;
  int count = 0;
  void Serialize(Archive& a) {
    a("station", station)("bought", bought)("canBuy", canBuy)("moneyAdded", moneyAdded)("count",
                                                                                        count);
  }
};

// Shaped like the shop registry: the saved list, plus fields the save leaves alone.
struct Registry : Component {
  std::vector<StationData> stations;
  Ref<GameObject> entrance;
  std::string title = "authored";
  void Serialize(Archive& a) override {
    a("stations", stations)("entrance", entrance)("title", title);
  }
};

struct LevelData {
  Ref<Character> data;
  int currentUpgrade = 0;
  void Serialize(Archive& a) { a("data", data)("currentUpgrade", currentUpgrade); }
};

// Shaped like the upgrade levels: a list of {reference, int} and an array of booleans.
struct Upgrades : Component {
  std::vector<LevelData> upgradeSaves;
  std::vector<bool> pompUpgrades{false, false, false};
  void Serialize(Archive& a) override {
    a("upgradeSaves", upgradeSaves)("pompUpgrades", pompUpgrades);
  }
};

// Writes the same field names with other types, as an older or broken save might.
struct Impostor : Component {
  int title = 5;
  std::string stations = "not a list";
  bool unknownField = true;
  void Serialize(Archive& a) override {
    a("title", title)("stations", stations)("unknownField", unknownField);
  }
};

// One session of the game: a scene whose objects carry the ids a scene file would give.
struct Scene {
  World world;
  GameObject* shop;
  Registry* registry;
  Upgrades* upgrades;
  std::vector<Station*> stations;
  std::vector<Character*> characters;

  // `skip`: id of an object missing from this version of the scene; `edited`: a component
  // was added in front of each station since the save was written.
  explicit Scene(uint64_t skip = 0, bool edited = false) {
    shop = world.CreateObject("Shop");
    world.AssignId(shop, 1);
    registry = shop->AddComponent<Registry>();
    upgrades = shop->AddComponent<Upgrades>();
    for (uint64_t id = 10; id < 13; ++id) {
      if (id == skip) continue;
      GameObject* g = world.CreateObject("Station" + std::to_string(id), shop->transform());
      world.AssignId(g, id);
      if (edited) g->AddComponent<Character>();
      stations.push_back(g->AddComponent<Station>());
    }
    // Two components of one type on one object: references must tell them apart.
    GameObject* staff = world.CreateObject("Staff");
    world.AssignId(staff, 20);
    characters = {staff->AddComponent<Character>(), staff->AddComponent<Character>()};
  }
};

class SaveRecords : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store.Open(dir.path())); }
  void Reopen() {
    store.Close();
    ASSERT_TRUE(store.Open(dir.path()));
  }
  // The state a player built up in a first session, saved.
  void PlayAndSave(Scene& s) {
    s.registry->stations = {{s.stations[2], true, false, 30, 4},
                            {s.stations[0], false, true, 7, 0}};
    s.registry->entrance = s.stations[0]->gameObject();
    s.upgrades->upgradeSaves = {{s.characters[1], 3}, {s.characters[0], 1}};
    s.upgrades->pompUpgrades = {true, false, true};
    ASSERT_TRUE(store.SaveRecord("MAGAZINES_SAVEKEY", *s.registry, {"stations", "entrance"}));
    ASSERT_TRUE(store.SaveRecord("UPGRADES_SAVEKEY", *s.upgrades, {}));
  }

  test::TempDir dir;
  SaveStore store;
};

}  // namespace

TEST_F(SaveRecords, ReferencesResolveToTheSameObjectsOfTheNextSession) {
  {
    Scene first;
    PlayAndSave(first);
  }
  Reopen();
  Scene next(/*skip=*/0, /*edited=*/true);
  ASSERT_TRUE(store.LoadRecord("MAGAZINES_SAVEKEY", *next.registry));
  ASSERT_TRUE(store.LoadRecord("UPGRADES_SAVEKEY", *next.upgrades));

  auto& loaded = next.registry->stations;
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].station, next.stations[2]);
  EXPECT_TRUE(loaded[0].bought);
  EXPECT_FALSE(loaded[0].canBuy);
  EXPECT_EQ(loaded[0].moneyAdded, 30);
  EXPECT_EQ(loaded[0].count, 4);
  EXPECT_EQ(loaded[1].station, next.stations[0]);
  EXPECT_TRUE(loaded[1].canBuy);
  EXPECT_EQ(loaded[1].moneyAdded, 7);
  EXPECT_EQ(next.registry->entrance, next.stations[0]->gameObject());

  auto& levels = next.upgrades->upgradeSaves;
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0].data, next.characters[1]);
  EXPECT_EQ(levels[0].currentUpgrade, 3);
  EXPECT_EQ(levels[1].data, next.characters[0]);
  EXPECT_EQ(next.upgrades->pompUpgrades, (std::vector<bool>{true, false, true}));
}

TEST_F(SaveRecords, LoadReplacesOnlyTheSavedFields) {
  {
    Scene first;
    first.registry->title = "saved title";
    PlayAndSave(first);
  }
  Scene next;
  next.registry->title = "this scene's title";
  // The authored list is longer than the saved one: the save's length wins.
  next.registry->stations.assign(3, StationData{next.stations[1], true, true, 1, 1});
  next.stations[0]->price = 99;
  ASSERT_TRUE(store.LoadRecord("MAGAZINES_SAVEKEY", *next.registry));
  EXPECT_EQ(next.registry->stations.size(), 2u);
  EXPECT_EQ(next.registry->title, "this scene's title") << "title was not listed";
  EXPECT_EQ(next.stations[0]->price, 99) << "a reference does not copy its target";
}

TEST_F(SaveRecords, ReferenceToAnObjectGoneFromTheSceneLoadsEmptyWithAWarning) {
  {
    Scene first;
    PlayAndSave(first);
  }
  Scene next(/*skip=*/10);  // the station of the second entry, and the entrance, are gone
  next.registry->entrance = next.shop;
  test::LogCapture log;
  ASSERT_TRUE(store.LoadRecord("MAGAZINES_SAVEKEY", *next.registry));
  auto& loaded = next.registry->stations;
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[0].station, next.stations[1]) << "object 12, now second in the scene";
  EXPECT_EQ(loaded[1].station, nullptr);
  EXPECT_EQ(loaded[1].moneyAdded, 7) << "the rest of the entry still loads";
  EXPECT_EQ(log.Count(LogLevel::Warning, "MAGAZINES_SAVEKEY", "stations[1].station", "10"), 1)
      << log.All();
  EXPECT_EQ(next.registry->entrance, nullptr) << "not left at its authored value";
  EXPECT_EQ(log.Count(LogLevel::Warning, "MAGAZINES_SAVEKEY", "entrance"), 1) << log.All();
}

TEST_F(SaveRecords, MistypedFieldsAreSkippedAndUnknownOnesIgnored) {
  Scene s;
  s.registry->title = "kept";
  s.registry->stations = {{s.stations[0], true, true, 1, 1}};
  Impostor* impostor = s.shop->AddComponent<Impostor>();
  ASSERT_TRUE(store.SaveRecord("MAGAZINES_SAVEKEY", *impostor, {}));
  test::LogCapture log;
  ASSERT_TRUE(store.LoadRecord("MAGAZINES_SAVEKEY", *s.registry));
  EXPECT_EQ(s.registry->title, "kept");
  EXPECT_EQ(s.registry->stations.size(), 1u);
  EXPECT_EQ(log.Count(LogLevel::Warning, "MAGAZINES_SAVEKEY.title"), 1) << log.All();
  EXPECT_EQ(log.Count(LogLevel::Warning, "MAGAZINES_SAVEKEY.stations"), 1) << log.All();
  EXPECT_EQ(log.Count(LogLevel::Warning, "unknownField"), 0) << log.All();
}

TEST_F(SaveRecords, TextThatIsNotUtf8IsSavedWithReplacementCharacters) {
  Scene s;
  s.registry->title = "bad \xff byte";
  ASSERT_TRUE(store.SaveRecord("MAGAZINES_SAVEKEY", *s.registry, {"title"}));
  Reopen();
  s.registry->title.clear();
  ASSERT_TRUE(store.LoadRecord("MAGAZINES_SAVEKEY", *s.registry));
  EXPECT_EQ(s.registry->title, "bad \xEF\xBF\xBD byte");
}

TEST_F(SaveRecords, MissingKeysAndBadFieldListsAreReported) {
  Scene s;
  test::LogCapture log;
  EXPECT_FALSE(store.LoadRecord("MAGAZINES_SAVEKEY", *s.registry));
  store.SetInt("NOT_A_RECORD", 3);
  EXPECT_FALSE(store.LoadRecord("NOT_A_RECORD", *s.registry));
  EXPECT_EQ(log.Count(LogLevel::Warning, "NOT_A_RECORD", "integer"), 1) << log.All();

  // A typo in the field list would silently lose that field on every save.
  EXPECT_FALSE(store.SaveRecord("MAGAZINES_SAVEKEY", *s.registry, {"stations", "statoins"}));
  EXPECT_EQ(log.Count(LogLevel::Error, "MAGAZINES_SAVEKEY", "statoins"), 1) << log.All();
  EXPECT_FALSE(store.HasKey("MAGAZINES_SAVEKEY"));
}

// Objects made at run time (customers, coins) get identities in creation order, so the
// next run hands the same id to another object: a saved reference to one must never load
// as that other object.
TEST_F(SaveRecords, AReferenceToARunTimeObjectNeverLoadsAsAnotherObject) {
  {
    Scene first;
    first.registry->entrance = first.world.CreateObject("Customer");
    test::LogCapture log;
    ASSERT_TRUE(store.SaveRecord("MAGAZINES_SAVEKEY", *first.registry, {"entrance"}));
    EXPECT_EQ(log.Count(LogLevel::Warning, "MAGAZINES_SAVEKEY", "Customer", "run time"), 1)
        << log.All();
  }
  Reopen();
  Scene next;
  GameObject* pile = next.world.CreateObject("MoneyPile");  // the same run-time id as before
  next.registry->entrance = next.shop;
  ASSERT_TRUE(store.LoadRecord("MAGAZINES_SAVEKEY", *next.registry));
  EXPECT_NE(next.registry->entrance, pile);
  EXPECT_EQ(next.registry->entrance, nullptr);

  // A save of an older build, which did store such an id, does not resolve it either.
  store.Close();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "save.db").c_str(), &db), SQLITE_OK);
  const std::string sql = "INSERT OR REPLACE INTO entries VALUES('OLD_SAVEKEY', 5, "
                          "'{\"entrance\": {\"$id\": " + std::to_string(pile->id()) + "}}')";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ASSERT_TRUE(store.Open(dir.path()));
  next.registry->entrance = next.shop;
  test::LogCapture log;
  ASSERT_TRUE(store.LoadRecord("OLD_SAVEKEY", *next.registry));
  EXPECT_EQ(next.registry->entrance, nullptr);
  EXPECT_EQ(log.Count(LogLevel::Warning, "OLD_SAVEKEY", "entrance"), 1) << log.All();
}
