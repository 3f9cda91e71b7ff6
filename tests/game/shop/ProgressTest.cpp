#include <string>
#include <vector>

#include "engine/ui/PanelGroup.h"
#include "game/feedback/Floater.h"
#include "game/shop/Progress.h"
#include "game/staff/PompUpgrade.h"
#include "game/staff/UpgradesUI.h"
#include "game/stations/PompObject.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

// Three steps of plain stations (prices 5): {a, b}, {c}, {d}; a worker post may join one.
class ProgressTest : public ShopFixture {
 protected:
  // forSale: stations whose saved record has them for sale.
  void Build(std::vector<bool> bought, bool workerInStep2 = false,
             std::vector<bool> forSale = {false, false, false, false}) {
    wallet = Wallet();
    for (int i = 0; i < 4; ++i) {
      s[i] = Station<MagazineObjects>("s" + std::to_string(i), {20.0f * i, 0, 0}, 1, 5);
      w().AssignId(s[i]->gameObject(), 100 + i);
    }
    std::vector<Magazines::MagazineData> records;
    for (int i = 0; i < 4; ++i) records.push_back(Rec(s[i], bought[i], forSale[i]));
    if (workerInStep2) {
      post = Station<MagazineObjects>("post", {-20, 0, 0}, 1, 5);
      post->IsWorker = true;
      w().AssignId(post->gameObject(), 110);
      records.push_back(Rec(post, false));
    }
    auto* g = w().CreateObject("progress");
    w().BeginBatch();
    progress = g->AddComponent<Progress>();
    progress->Steps = {{{s[0], s[1]}}, {{s[2]}}, {{s[3]}}};
    if (post) progress->Steps[1].objectsList.emplace_back(post);
    w().EndBatch();
    registry = Registry(records);
  }
  void Buy(MagazineObjects* station, PlayerController* player) {
    wallet->AddMoney(static_cast<float>(station->price));
    MoveTo(player, station->purchaserGameObject->transform()->position());
    Seconds(1.5f);
    MoveTo(player, kAway);
    Frames(2);
  }

  MoneyManager* wallet = nullptr;
  MagazineObjects* s[4] = {};
  MagazineObjects* post = nullptr;
  Progress* progress = nullptr;
  Magazines* registry = nullptr;
};

// The step is worked out from the stations' saved states; only a game at its first step
// has stations put up for sale by the scan.
TEST_F(ProgressTest, StartWorksOutTheStepFromTheSavedStates) {
  struct Case {
    std::vector<bool> bought;
    int index;
    std::vector<std::string> logged;
    std::vector<bool> forSale;
    std::vector<bool> savedForSale = {false, false, false, false};
  } cases[] = {
      {{false, false, false, false}, 0, {}, {true, true, false, false}},
      {{true, false, false, false}, 0, {}, {false, true, false, false}},
      // A later step's station is for sale from its record, not from the scan.
      {{true, true, true, false}, 2, {"COMPLETED! - 1", "COMPLETED! - 2"}, {false, false, false, true},
       {false, false, false, true}},
      // The last step complete: the index stays on it.
      {{true, true, true, true}, 2, {"COMPLETED! - 1", "COMPLETED! - 2", "COMPLETED! - 2"}, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bought));
    NewWorld();
    engine::SaveStore::Main().DeleteKey(Magazines::MagazinesSaveKey);
    test::LogCapture log;
    Build(c.bought, false, c.savedForSale);
    Frames(1);
    EXPECT_EQ(progress->currentProgressIndex, c.index);
    std::vector<std::string> completed;
    for (const auto& line : log.lines)
      if (line.text.rfind("COMPLETED! - ", 0) == 0) completed.push_back(line.text);
    EXPECT_EQ(completed, c.logged);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s[i]->CanBuy(), c.forSale[i]) << "station " << i;
  }
}

// A save from before the last steps were added has the game past its last step, and the
// new step's stations neither bought nor for sale: the start opens that step, as the last
// purchase would have, or nothing could ever be bought again. A step that is partly for
// sale keeps what was paid into it.
TEST_F(ProgressTest, AStepThatTheSaveNeverOpenedIsOpenedAtStart) {
  Build({true, true, true, false});
  Frames(1);
  EXPECT_EQ(progress->currentProgressIndex, 2);
  EXPECT_TRUE(s[3]->CanBuy());
  EXPECT_TRUE(registry->RecordOf(s[3])->canBuy) << "and the record says so";

  // Step 2 gained a station after the save: c is for sale with 3 paid, the new one is not.
  NewWorld();
  engine::SaveStore::Main().DeleteKey(Magazines::MagazinesSaveKey);
  Build({true, true, false, false}, false, {false, false, true, false});
  registry->ActualizeMagazineData(s[2], false, true, 3, 0);
  progress->Steps[1].objectsList.emplace_back(s[3]);
  Frames(1);
  EXPECT_EQ(progress->currentProgressIndex, 1);
  EXPECT_TRUE(s[2]->CanBuy());
  EXPECT_EQ(s[2]->addedMoney(), 3);
  EXPECT_TRUE(s[3]->CanBuy());
}

// Buying the last missing station of a step puts the next one up for sale at once, and a
// restart finds every step and paid amount as it was.
TEST_F(ProgressTest, BuyingAStepsLastStationOpensTheNextAndARestartKeepsIt) {
  Build({false, false, false, false});
  PlayerController* player = Player();
  Frames(1);
  Buy(s[0], player);
  EXPECT_EQ(progress->currentProgressIndex, 0);
  EXPECT_FALSE(s[2]->CanBuy());
  Buy(s[1], player);
  EXPECT_EQ(progress->currentProgressIndex, 1);
  EXPECT_TRUE(s[2]->CanBuy());
  // Two units into the next step's pad, then a kill (no pause, no quit).
  wallet->AddMoney(2);
  MoveTo(player, s[2]->purchaserGameObject->transform()->position());
  Seconds(1.0f);
  ASSERT_EQ(s[2]->addedMoney(), 2);

  NewWorld();
  Build({false, false, false, false});
  Frames(1);
  EXPECT_TRUE(s[0]->IsBought() && s[1]->IsBought());
  EXPECT_EQ(progress->currentProgressIndex, 1);
  EXPECT_TRUE(s[2]->CanBuy());
  EXPECT_EQ(s[2]->addedMoney(), 2);
  EXPECT_FALSE(s[3]->CanBuy());
  EXPECT_FLOAT_EQ(wallet->Money(), 0);
}

// An unhired worker post never holds a step back in play, but the scan at start stops at
// its step, and the next purchase passes it again.
TEST_F(ProgressTest, AnUnhiredWorkerPostHoldsNoStepBackInPlay) {
  Build({true, true, false, false}, true, {false, false, true, false});
  PlayerController* player = Player();
  Frames(1);
  ASSERT_EQ(progress->currentProgressIndex, 1);
  Buy(s[2], player);
  EXPECT_EQ(progress->currentProgressIndex, 2);
  EXPECT_TRUE(s[3]->CanBuy());

  NewWorld();
  Build({true, true, false, false}, true, {false, false, true, false});
  Frames(1);
  EXPECT_EQ(progress->currentProgressIndex, 1) << "the scan counts the post";
  EXPECT_TRUE(s[3]->CanBuy()) << "from its saved record";
}

// The hint finger: after the long delay, checks every checkDelay show it once an
// automation for a pump of the current step is affordable; opening the window postpones
// the checks; a scene without the window never checks.
TEST_F(ProgressTest, TheUpgradesHintShowsWhenAnAutomationIsAffordable) {
  {
    Build({false, false, false, false});
    progress->longDelay = 2;
    progress->checkDelay = 1;
    StoreMoney(0);
    Seconds(5);  // no window in the scene: nothing happens, nothing breaks
  }
  NewWorld();
  Build({false, false, false, false});
  progress->longDelay = 2;
  progress->checkDelay = 1;
  auto* pomp = Station<PompObject>("pomp", {-40, 0, 0}, 1, 5);
  w().AssignId(pomp->gameObject(), 120);
  registry->magazineObjects.push_back(Rec(pomp, false, true));
  auto* ui = w().CreateObject("upgrades");
  ui->AddComponent<engine::PanelGroup>()->alpha = 0;
  auto* window = ui->AddComponent<UpgradesUI>();
  window->GetCanvasGroup();
  auto* finger = w().CreateObject("finger")->AddComponent<Floater>();
  finger->gameObject()->SetActive(false);
  window->finger = finger;
  auto* offer = w().CreateObject("offer")->AddComponent<PompUpgrade>();
  offer->price = 150;
  offer->pomp = pomp;
  window->pompUpgrades = {offer};
  Frames(1);
  wallet->AddMoney(149);
  Seconds(3.5f);  // checks at 3 s
  EXPECT_FALSE(finger->gameObject()->activeSelf()) << "149 is short of 150";
  wallet->AddMoney(1);
  Seconds(0.3f);
  EXPECT_FALSE(finger->gameObject()->activeSelf()) << "before the next check";
  Seconds(0.5f);  // the check at 4 s
  EXPECT_TRUE(finger->gameObject()->activeSelf());
  EXPECT_TRUE(finger->Animate);

  // The window shown: the finger goes, the checks wait the long delay again.
  window->AnimateFinger(false);
  progress->SetLongDelay();
  Seconds(1.5f);
  EXPECT_FALSE(finger->gameObject()->activeSelf());
  Seconds(2);
  EXPECT_TRUE(finger->gameObject()->activeSelf());
}

}  // namespace
