#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "game/staff/PompUpgrade.h"
#include "game/staff/UpgradeSaves.h"
#include "game/staff/UpgradesUI.h"
#include "game/stations/PompObject.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

// Two workers' character data (speed 2, capacity 4, at most 3 upgrades) with entries,
// a third without one, and a pump with its automation offer.
class UpgradeSavesTest : public ShopFixture {
 protected:
  void Build() {
    for (int i = 0; i < 3; ++i) {
      auto* g = w().CreateObject("worker" + std::to_string(i));
      w().AssignId(g, 300 + i);
      data[i] = g->AddComponent<CharacterData>();
      data[i]->MovementSpeed = 2;
      data[i]->InventoryCapacity = 4;
    }
    pomp = Station<PompObject>("pomp", {0, 0, 0}, 1, 5);
    pomp->pompUp = pomp->gameObject()->AddComponent<engine::MeshRenderer>();
    pomp->activationMaterialColor = engine::Color(0, 1, 0, 1);
    w().AssignId(pomp->gameObject(), 310);
    auto* g = w().CreateObject("upgrades");
    w().BeginBatch();
    saves = g->AddComponent<UpgradeSaves>();
    saves->upgradeSaves = {{data[0], 0}, {data[1], 0}};
    g->AddComponent<engine::PanelGroup>()->alpha = 0;
    auto* window = g->AddComponent<UpgradesUI>();
    auto* offer = w().CreateObject("offer")->AddComponent<PompUpgrade>();
    offer->pomp = pomp;
    window->pompUpgrades = {offer};
    w().EndBatch();
    Registry({Rec(pomp, true)});
  }
  // The stored record, as the file holds it (read while the game's store is closed, since
  // a running game keeps its save to itself).
  nlohmann::json StoredRecord(const char* key) {
    const std::string file = engine::SaveStore::Main().file().string();
    engine::SaveStore::Main().Close();
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key, -1, SQLITE_STATIC);
    nlohmann::json out;
    if (sqlite3_step(st) == SQLITE_ROW)
      out = nlohmann::json::parse(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), nullptr,
                                  false);
    sqlite3_finalize(st);
    sqlite3_close(db);
    save.Reopen();
    return out;
  }
  static std::vector<std::string> Keys(const nlohmann::json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
  }

  CharacterData* data[3] = {};
  PompObject* pomp = nullptr;
  UpgradeSaves* saves = nullptr;
};

// A fresh install stores both records before the first frame, with exactly the
// properties of their layout.
TEST_F(UpgradeSavesTest, AFreshInstallStoresBothRecordsAtOnceInTheirLayout) {
  Build();
  const auto upgrades = StoredRecord(UpgradeSaves::UpgradesSavekey);
  EXPECT_EQ(Keys(upgrades), (std::vector<std::string>{"pompUpgrades", "upgradeSaves"}));
  EXPECT_EQ(upgrades["pompUpgrades"], nlohmann::json({false, false, false}));
  ASSERT_EQ(upgrades["upgradeSaves"].size(), 2u);
  EXPECT_EQ(Keys(upgrades["upgradeSaves"][0]), (std::vector<std::string>{"currentUpgrade", "data"}));
  const auto registry = StoredRecord(Magazines::MagazinesSaveKey);
  EXPECT_EQ(Keys(registry), (std::vector<std::string>{"magazineObjects"}));
  ASSERT_EQ(registry["magazineObjects"].size(), 1u);
  EXPECT_EQ(Keys(registry["magazineObjects"][0]),
            (std::vector<std::string>{"bought", "canBuy", "currentObjectsCount", "magazineObject",
                                      "moneyAdded"}));
  EXPECT_FLOAT_EQ(data[0]->MovementSpeed, 2);
  EXPECT_EQ(data[0]->InventoryCapacity, 4);
}

// Levels reach the store in the frame they are bought (a kill right after loses nothing)
// and are applied at the next start: level 2 gives speed + 1 and capacity + 2, level 3
// speed + 1 and capacity + 3. A worker without an entry keeps nothing.
TEST_F(UpgradeSavesTest, LevelsSurviveAKillAndAreAppliedAtTheNextStart) {
  Build();
  Frames(1);
  saves->ActualizeUpgrades(data[0], 2);
  saves->ActualizeUpgrades(data[1], 3);
  saves->ActualizeUpgrades(data[2], 1);
  saves->pompUpgrades[0] = true;
  Frames(1);
  // Killed now: the store is reopened without a pause or quit.
  NewWorld();
  Build();
  Frames(1);
  EXPECT_FLOAT_EQ(data[0]->MovementSpeed, 3);
  EXPECT_EQ(data[0]->InventoryCapacity, 6);
  EXPECT_FLOAT_EQ(data[1]->MovementSpeed, 3);
  EXPECT_EQ(data[1]->InventoryCapacity, 7);
  EXPECT_FLOAT_EQ(data[2]->MovementSpeed, 2);
  EXPECT_EQ(data[2]->InventoryCapacity, 4);
  EXPECT_TRUE(pomp->Automated()) << "the bought automation works again";
  EXPECT_EQ(pomp->pompUp->GetColor(engine::Renderer::kRimColor), engine::Color(0, 1, 0, 1));
}

// Two entries for one worker are both updated, and the bonus is added once.
TEST_F(UpgradeSavesTest, TwoEntriesForOneWorkerTakeTheLevelAndApplyItOnce) {
  Build();
  saves->upgradeSaves.push_back({data[0], 0});
  saves->ActualizeUpgrades(data[0], 2);
  EXPECT_EQ(saves->upgradeSaves[0].currentUpgrade, 2);
  EXPECT_EQ(saves->upgradeSaves[2].currentUpgrade, 2);
  saves->Store();
  NewWorld();
  Build();
  EXPECT_EQ(saves->upgradeSaves.size(), 3u);
  EXPECT_EQ(data[0]->InventoryCapacity, 6);
}

// A tampered level loads into 0..maximumUpgrades with a warning naming the key.
TEST_F(UpgradeSavesTest, TamperedLevelsLoadIntoTheirRange) {
  struct Case {
    int stored, loaded;
  } cases[] = {{-5, 0}, {4, 3}, {1000000, 3}, {3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    NewWorld();
    engine::SaveStore::Main().DeleteKey(UpgradeSaves::UpgradesSavekey);
    Build();
    saves->upgradeSaves[0].currentUpgrade = c.stored;
    saves->Store();
    NewWorld();
    test::LogCapture log;
    Build();
    EXPECT_EQ(saves->upgradeSaves[0].currentUpgrade, c.loaded);
    EXPECT_EQ(data[0]->InventoryCapacity, 4 + c.loaded);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, UpgradeSaves::UpgradesSavekey),
              c.stored == c.loaded ? 0 : 1);
  }
}

}  // namespace
