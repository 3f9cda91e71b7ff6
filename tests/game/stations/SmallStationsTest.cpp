#include "game/shop/MagazineManager.h"
#include "game/shop/Money.h"
#include "game/stations/MoneyFromStart.h"
#include "game/stations/NewMagazineBuyObject.h"
#include "game/stations/TrashBin.h"
#include "game/ui/Tutorial.h"
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

class SmallStationsTest : public ShopFixture {
 protected:
  // A start-money pile of `n` pickups worth 1 inside a 4 x 2 x 2 volume at x = 10.
  MoneyFromStart* Pile(int n) {
    auto* g = w().CreateObject("StartMoney");
    g->transform()->SetPosition({10, 0, 0});
    w().BeginBatch();
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = {4, 2, 2};
    box->isTrigger = true;
    auto* pile = g->AddComponent<MoneyFromStart>();
    for (int i = 0; i < n; ++i) {
      auto* m = w().CreateObject("Money", g->transform());
      m->transform()->SetPosition({9.0f + 0.4f * static_cast<float>(i), 0.2f, 0});
      auto* money = m->AddComponent<Money>();
      money->collectFromTrigger = false;
    }
    w().EndBatch();
    return pile;
  }
};

// The bin swells while the player stands in it and destroys the stack bottom first, one
// item every destroyTime; leaving stops it and shrinks the bin back.
TEST_F(SmallStationsTest, TheTrashBinDestroysTheStackBottomFirstUntilThePlayerLeaves) {
  ObjectSettings* rose = Good("rose");
  ObjectSettings* tulip = Good("tulip");
  auto* bin = Station<TrashBin>("bin", {0, 0, 0}, 0);
  PlayerController* player = Player();
  Frames(1);
  EXPECT_TRUE(bin->IsBought());
  EXPECT_FALSE(bin->purchaserGameObject->gameObject()->activeSelf()) << "never for sale";

  // Empty hands: the bin swells and shrinks back, nothing else.
  MoveTo(player, {0, 0, 0});
  Seconds(0.5f);
  EXPECT_NEAR(bin->transform()->localScale().x, 1.2f, 1e-3f);
  MoveTo(player, kAway);
  Seconds(0.5f);
  EXPECT_NEAR(bin->transform()->localScale().x, 1.0f, 1e-3f);

  Load(Hands(player), tulip, 1);
  Load(Hands(player), rose, 5);
  MoveTo(player, {0, 0, 0});
  Seconds(0.3f);  // the first goes at 0.2 s
  EXPECT_EQ(CountOf(player, tulip), 0) << "the bottom item first";
  EXPECT_EQ(CountOf(player, rose), 5);
  Seconds(0.5f);  // the second at 0.7 s
  MoveTo(player, kAway);
  Seconds(2);
  EXPECT_EQ(Hands(player)->ObjectsCountInHand(), 4);
}

// Buying the door opens its shop; setting it up as not bought closes it.
TEST_F(SmallStationsTest, TheShopDoorOpensItsShop) {
  Wallet()->AddMoney(10);
  auto* shop = w().CreateObject("shop2")->AddComponent<MagazineManager>();
  auto* door = Station<NewMagazineBuyObject>("door", {0, 0, 0}, 0, 10);
  door->_manager = shop;
  Registry({Rec(door, false, true)});
  PlayerController* player = Player();
  Frames(1);
  EXPECT_FALSE(shop->bought);
  MoveTo(player, door->purchaserGameObject->transform()->position());
  Seconds(2.5f);
  EXPECT_TRUE(door->IsBought());
  EXPECT_TRUE(shop->bought);
  door->Initialize(false, true, 0, 0);
  EXPECT_FALSE(shop->bought);
}

// Walking into the pile pays all of it and marks it collected; the pickups fly for show.
// A new game shows the pile; once collected it stays hidden at every later start.
TEST_F(SmallStationsTest, TheStartMoneyIsPaidOnceAndHiddenAtLaterStarts) {
  MoneyManager* wallet = Wallet();
  auto* tutorial = w().CreateObject("tutorial")->AddComponent<Tutorial>();
  tutorial->tutorialData = {{{}, Tutorial::TutorialPath::CollectMoney, false},
                            {{}, Tutorial::TutorialPath::BuyPomp, false}};
  MoneyFromStart* pile = Pile(10);
  PlayerController* player = Player();
  Frames(1);
  EXPECT_TRUE(pile->gameObject()->activeSelf());
  EXPECT_EQ(pile->PileWorth(), 10);
  MoveTo(player, {10, 0, 0});
  Frames(2);
  EXPECT_FLOAT_EQ(wallet->Money(), 10);
  EXPECT_TRUE(engine::SaveStore::Main().GetBool(MoneyFromStart::moneyCollectedSaveKey));
  EXPECT_EQ(tutorial->currentTutorialIndex, 1) << "the start-money step reported";
  MoveTo(player, kAway);
  Frames(2);
  MoveTo(player, {10, 0, 0});
  Seconds(1);
  EXPECT_FLOAT_EQ(wallet->Money(), 10) << "the flights add nothing more";
  EXPECT_EQ(pile->PileWorth(), 0);

  NewWorld();
  wallet = Wallet();
  pile = Pile(10);
  Frames(1);
  EXPECT_FALSE(pile->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(wallet->Money(), 10);
}

// The game killed at every frame from walking in until the pickups have landed: after
// the restart either the pile is shown and the wallet empty, or it is hidden and the
// wallet holds all of it.
TEST_F(SmallStationsTest, AKillWhileThePickupsFlyNeitherLosesNorRepeatsThem) {
  int collected = 0;
  for (int frames = 0; frames <= 20; ++frames) {
    SCOPED_TRACE("killed after " + std::to_string(frames) + " frames");
    NewWorld();
    engine::SaveStore::Main().DeleteKey(MoneyFromStart::moneyCollectedSaveKey);
    StoreMoney(0);
    PlayAndKill([&] {
      Wallet();
      Pile(10);
      MoveTo(Player(), {10, 0, 0});
      Frames(frames);
    });
    NewWorld();
    MoneyManager* wallet = Wallet();
    MoneyFromStart* pile = Pile(10);
    Frames(1);
    const bool shown = pile->gameObject()->activeSelf();
    EXPECT_FLOAT_EQ(wallet->Money(), shown ? 0 : 10);
    collected += !shown;
  }
  EXPECT_GT(collected, 10);
}

}  // namespace
