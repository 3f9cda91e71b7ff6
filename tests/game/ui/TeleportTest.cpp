#include <string>
#include <vector>

#include "engine/ui/PanelGroup.h"
#include "game/shop/MagazineManager.h"
#include "game/staff/UIManager.h"
#include "game/stations/MagazineZoneTrigger.h"
#include "game/stations/NewMagazineBuyObject.h"
#include "game/ui/TeleportRow.h"
#include "game/ui/TeleportUI.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

// Shops 0..n-1 side by side, 40 m apart, each with its arrival point and an entrance area
// at its origin; shop 0 is open, a door (price 5) opens each other one.
class TeleportTest : public ShopFixture {
 protected:
  void Build(std::vector<bool> doorsBought) {
    wallet = Wallet();
    std::vector<Magazines::MagazineData> records;
    shops.clear();
    doors.clear();
    for (size_t i = 0; i <= doorsBought.size(); ++i) {
      const glm::vec3 at{40.0f * static_cast<float>(i), 0, 0};
      auto* g = w().CreateObject("shop" + std::to_string(i));
      g->transform()->SetPosition(at);
      auto* shop = g->AddComponent<MagazineManager>();
      shop->magazineName = "Shop " + std::to_string(i);
      auto* arrival = w().CreateObject("arrival", g->transform());
      arrival->transform()->SetPosition(at + glm::vec3(0, 0, 8));
      shop->teleportPosition = arrival->transform();
      shop->bought = i == 0;
      auto* area = w().CreateObject("area", g->transform());
      area->transform()->SetPosition(at);
      auto* box = area->AddComponent<engine::BoxCollider>();
      box->size = {2, 2, 2};
      box->isTrigger = true;
      area->AddComponent<MagazineZoneTrigger>()->magazineIndex = static_cast<int>(i);
      shops.push_back(shop);
      if (i == 0) continue;
      auto* door = Station<NewMagazineBuyObject>("door" + std::to_string(i), at - glm::vec3(20, 0, 0), 0, 5);
      door->_manager = shop;
      w().AssignId(door->gameObject(), 200 + static_cast<int>(i));
      doors.push_back(door);
      records.push_back(Rec(door, doorsBought[i - 1], true));
    }
    player = Player({0, 0, 4});
    // The window, its row template (outside the rows' parent) and the holder.
    auto* ui = w().CreateObject("teleport");
    auto* rowsParent = w().CreateObject("rows", ui->transform());
    auto* templ = w().CreateObject("row", ui->transform());
    w().BeginBatch();
    ui->AddComponent<engine::PanelGroup>()->alpha = 0;
    auto* row = templ->AddComponent<TeleportRow>();
    row->nameLable = templ->AddComponent<engine::Text>();
    row->button = w().CreateObject("button", templ->transform());
    templ->SetActive(false);
    window = ui->AddComponent<TeleportUI>();
    window->teleportRowParent = rowsParent->transform();
    window->teleportRow = row;
    window->player = player;
    w().CreateObject("ui")->AddComponent<UIManager>()->teleportWindow = window;
    w().EndBatch();
    registry = Registry(records);
    registry->magazineList.assign(shops.begin(), shops.end());
  }
  glm::vec3 Arrival(int shop) const { return shops[static_cast<size_t>(shop)]->teleportPosition->position(); }
  glm::vec3 Where() const { return player->transform()->position(); }
  std::vector<bool> Buttons() const {
    std::vector<bool> out;
    for (const auto& row : window->rows()) out.push_back(row->button->activeSelf());
    return out;
  }
  static int SavedIndex() { return engine::SaveStore::Main().GetInt(TeleportUI::teleportIndexSavekey, -1); }

  MoneyManager* wallet = nullptr;
  std::vector<MagazineManager*> shops;
  std::vector<NewMagazineBuyObject*> doors;
  PlayerController* player = nullptr;
  TeleportUI* window = nullptr;
  Magazines* registry = nullptr;
};

// A new game starts in the first shop at its arrival point; the rows are the leading run
// of open shops, and the current shop's row has no button.
TEST_F(TeleportTest, ANewGameStartsInTheFirstShopAndRowsListTheLeadingOpenShops) {
  Build({true, false, true});
  Frames(2);
  EXPECT_EQ(window->CurrentMagazineIndex(), 0);
  EXPECT_EQ(window->CurrentMagazine(), shops[0]);
  EXPECT_NEAR(glm::distance(Where(), Arrival(0)), 0, 1e-3f);
  EXPECT_EQ(SavedIndex(), 0);
  ASSERT_EQ(window->rows().size(), 2u) << "shop 2 is closed, so shop 3 has no row";
  EXPECT_EQ(window->rows()[1]->nameLable->text, "Shop 1");
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, true}));
}

// A row's button moves the player, makes its shop current, saves it and closes the
// window; at the next start the player is put back there.
TEST_F(TeleportTest, ARowsButtonMovesThePlayerAndTheNextStartPutsItBack) {
  Build({true});
  Frames(2);
  window->ShowPanel(true);
  Seconds(0.6f);
  ASSERT_TRUE(window->IsOpen());
  window->rows()[1]->Teleport();
  Seconds(0.6f);
  EXPECT_FALSE(window->IsOpen());
  EXPECT_EQ(window->CurrentMagazineIndex(), 1);
  EXPECT_NEAR(glm::distance(Where(), Arrival(1)), 0, 1e-3f);
  EXPECT_EQ(SavedIndex(), 1);

  NewWorld();
  Build({true});
  Frames(2);
  EXPECT_EQ(window->CurrentMagazineIndex(), 1);
  EXPECT_NEAR(glm::distance(Where(), Arrival(1)), 0, 1e-3f);
}

// Walking into a shop's area makes it current without moving the player; the area of a
// shop not yet open changes nothing.
TEST_F(TeleportTest, WalkingIntoAnOpenShopsAreaMakesItCurrent) {
  Build({true, false});
  Frames(2);
  MoveTo(player, {80, 0, 0});  // shop 2, closed
  Frames(3);
  EXPECT_EQ(window->CurrentMagazineIndex(), 0);
  EXPECT_EQ(SavedIndex(), 0);
  MoveTo(player, {40, 0, 0});
  Frames(3);
  EXPECT_EQ(window->CurrentMagazineIndex(), 1);
  EXPECT_EQ(SavedIndex(), 1);
  EXPECT_NEAR(glm::distance(Where(), glm::vec3(40, 0, 0)), 0, 1e-3f) << "not moved";
  window->ShowPanel(true);
  EXPECT_EQ(Buttons(), (std::vector<bool>{true, false}));
}

// A saved shop that is not open (a tampered save) starts the player in the first shop.
TEST_F(TeleportTest, ASavedShopThatIsNotOpenStartsThePlayerInTheFirstShop) {
  for (int stored : {2, 7, -3}) {
    SCOPED_TRACE(stored);
    NewWorld();
    engine::SaveStore::Main().DeleteKey(Magazines::MagazinesSaveKey);
    engine::SaveStore::Main().SetInt(TeleportUI::teleportIndexSavekey, stored);
    test::LogCapture log;
    Build({true, false});
    Frames(2);
    EXPECT_EQ(window->CurrentMagazineIndex(), 0);
    EXPECT_NEAR(glm::distance(Where(), Arrival(0)), 0, 1e-3f);
    EXPECT_EQ(SavedIndex(), 0);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, TeleportUI::teleportIndexSavekey), 1) << log.All();
  }
}

// Killed at every frame from the last unit paid for the door to standing in the new shop:
// whenever the store says the player is in shop 1, it also says shop 1's door is bought.
TEST_F(TeleportTest, TheCurrentShopNeverReachesTheStoreBeforeItsDoor) {
  int inShop1 = 0;
  for (int frames = 60; frames <= 80; ++frames) {
    SCOPED_TRACE("killed after " + std::to_string(frames) + " frames");
    NewWorld();
    engine::SaveStore::Main().DeleteKey(Magazines::MagazinesSaveKey);
    engine::SaveStore::Main().DeleteKey(TeleportUI::teleportIndexSavekey);
    StoreMoney(5);
    PlayAndKill([&] {
      Build({false});
      Frames(2);
      MoveTo(player, doors[0]->purchaserGameObject->transform()->position());
      // The door's last unit lands about 1.4 s in; then the player steps into shop 1.
      for (int f = 0; f < frames; ++f) {
        Frames(1);
        if (doors[0]->IsBought()) MoveTo(player, {40, 0, 0});
      }
    });
    NewWorld();
    const int saved = SavedIndex();
    Build({false});
    Frames(2);
    if (saved == 1) {
      ++inShop1;
      EXPECT_TRUE(doors[0]->IsBought());
      EXPECT_EQ(window->CurrentMagazineIndex(), 1);
    }
  }
  EXPECT_GT(inShop1, 3);
}

}  // namespace
