#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "game/services/AppMetricaManager.h"
#include "game/shop/MagazineManager.h"
#include "game/stations/ObjectCreatorMachine.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/support/AnalyticsRecord.h"
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

// A desk stand-in: only its role flags matter to the shop.
class DeskStation : public MagazineObjects {
 public:
  bool wrapper = false;
  void Initialize(bool bought, bool canBuy, int moneyAdded, int count) override {
    MagazineObjects::Initialize(bought, canBuy, moneyAdded, count);
    IsCassa = bought;
    IsWrapper = wrapper;
  }
};

// A creator machine stand-in: deals in its input good, takes its role flag once bought,
// and counts its purchases.
class MachineStation : public ObjectCreatorMachine {
 public:
  int buys = 0;
  void OnBuy() override {
    ++buys;
    ObjectCreatorMachine::OnBuy();
  }
};

class RegistryTest : public ShopFixture {
 protected:
  // The same small scene every start: a rose vitrine (id 11) and a bed (id 12) for sale,
  // a tulip vitrine (id 13), and a wallet.
  void BuildScene(bool withTulips = true) {
    rose = rose ? rose : Good("rose");
    tulip = tulip ? tulip : Good("tulip");
    wallet = Wallet();
    roses = Vitrine("roses", {0, 0, 0}, rose, 4);
    bed = Bed("bed", {10, 0, 0}, rose, 2, false);
    w().AssignId(roses->gameObject(), 11);
    w().AssignId(bed->gameObject(), 12);
    std::vector<Magazines::MagazineData> records{Rec(roses, true), Rec(bed, false, true, 0)};
    if (withTulips) {
      tulips = Vitrine("tulips", {20, 0, 0}, tulip, 4);
      w().AssignId(tulips->gameObject(), 13);
      records.push_back(Rec(tulips, false));
    }
    registry = Registry(records);
  }
  bool Stored() const { return engine::SaveStore::Main().HasKey(Magazines::MagazinesSaveKey); }

  ObjectSettings* rose = nullptr;
  ObjectSettings* tulip = nullptr;
  MoneyManager* wallet = nullptr;
  ObjectVitrine* roses = nullptr;
  ObjectVitrine* tulips = nullptr;
  ObjectGenerator* bed = nullptr;
  Magazines* registry = nullptr;
};

TEST_F(RegistryTest, FirstStartStoresTheAuthoredRecordsAtOnceAndSetsStationsUpFromThem) {
  EXPECT_FALSE(Stored());
  BuildScene();
  EXPECT_TRUE(Stored());  // before any frame
  Frames(1);
  EXPECT_TRUE(roses->IsBought());
  EXPECT_TRUE(roses->IsAvailableVitrine);
  EXPECT_TRUE(bed->CanBuy());
  EXPECT_TRUE(bed->purchaserGameObject->gameObject()->activeSelf());
  EXPECT_FALSE(tulips->IsBought());
  EXPECT_FALSE(tulips->CanBuy());

  // A restart without any pause starts from the very same authored state.
  NewWorld();
  BuildScene();
  Frames(1);
  EXPECT_TRUE(roses->IsBought());
  EXPECT_TRUE(bed->CanBuy());
}

TEST_F(RegistryTest, APauseStoresTheRecordsAndARestartRebuildsTheStations) {
  BuildScene();
  PlayerController* player = Player();
  Frames(1);
  Load(Hands(player), rose, 3);
  MoveTo(player, {0, 0, 0});
  Seconds(1);
  bed->OnBuyCanceled(7);
  registry->EnableMagazineBuy(tulips);
  w().BroadcastPause(true);
  // Changes after the resume are not stored until the next pause or quit.
  w().BroadcastPause(false);
  roses->GiveResource();

  NewWorld();
  BuildScene();
  Frames(1);
  EXPECT_EQ(roses->currentCount(), 3);
  EXPECT_EQ(roses->displayedCount(), 3);
  EXPECT_EQ(roses->currentCountText->text, "<sprite=0>3/4");
  EXPECT_EQ(bed->addedMoney(), 7);
  EXPECT_EQ(bed->purchaserGameObject->priceLable->text, "<sprite=0>\n3");
  EXPECT_TRUE(tulips->CanBuy());

  // Quitting stores too.
  roses->GiveResource();
  w().BroadcastQuit();
  NewWorld();
  BuildScene();
  Frames(1);
  EXPECT_EQ(roses->currentCount(), 2);
}

TEST_F(RegistryTest, TheLoadedArrayReplacesTheAuthoredOneAndNewStationsJoinIt) {
  // Saved without the tulip vitrine: it is new in the next version of the scene.
  BuildScene(false);
  Frames(1);
  registry->ActualizeMagazineData(roses, true, false, 0, 2);
  w().BroadcastQuit();

  NewWorld();
  BuildScene(true);
  // Saved records first, in their order; the new station joins with its authored state.
  ASSERT_EQ(registry->magazineObjects.size(), 3u);
  EXPECT_EQ(registry->magazineObjects[0].magazineObject.Get(), roses);
  EXPECT_EQ(registry->magazineObjects[0].currentObjectsCount, 2);
  EXPECT_EQ(registry->magazineObjects[2].magazineObject.Get(), tulips);
  Frames(1);
  EXPECT_EQ(roses->displayedCount(), 2);
  // Set up by the registry (locked), so the progress steps can open it for sale.
  registry->EnableMagazineBuy(tulips);
  EXPECT_TRUE(tulips->CanBuy());
  EXPECT_TRUE(registry->RecordOf(tulips)->canBuy);
}

// The bed (price 10) is bought from a wallet of 12 while the game is killed (or quits) at
// every frame of the purchase: after the restart the money is all there, in the wallet,
// in what the bed's record holds as paid, or in the bought bed.
TEST_F(RegistryTest, AKillOrQuitAtAnyFrameOfAPurchaseLosesNoMoney) {
  constexpr float kMoney = 12;
  const glm::vec3 bedPad{15, 0, 0};
  int bought = 0, partly = 0;
  for (int frames = 0; frames <= 60; ++frames)
    for (bool quit : {false, true}) {
      if (quit && frames % 4) continue;
      SCOPED_TRACE((quit ? "quit after " : "killed after ") + std::to_string(frames) + " frames");
      NewWorld();
      engine::SaveStore::Main().DeleteKey(Magazines::MagazinesSaveKey);
      StoreMoney(kMoney);
      engine::SaveStore::Main().Close();
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        save.Reopen();
        BuildScene();
        MoveTo(Player(), bedPad);
        Frames(frames);
        if (quit) w().BroadcastQuit();
        _exit(0);  // no clean-up: whatever is not in the file by now is lost
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      NewWorld();
      BuildScene();
      const Magazines::MagazineData* record = registry->RecordOf(bed);
      ASSERT_NE(record, nullptr);
      const int paid = record->bought ? bed->price : record->moneyAdded;
      EXPECT_FLOAT_EQ(wallet->Money() + static_cast<float>(paid), kMoney)
          << "wallet " << wallet->Money() << ", bought " << record->bought << ", paid "
          << record->moneyAdded;
      bought += record->bought;
      partly += !record->bought && record->moneyAdded > 0;
    }
  EXPECT_GT(bought, 0);
  EXPECT_GT(partly, 5) << "the kills fell within the payments";
}

// Tampered paid amounts: INT_MIN overflowed the remaining price, an amount of the price or
// more gave the station away. They load one unit short of the price at most.
TEST_F(RegistryTest, TamperedPaidAmountsLoadIntoTheirRangeWithAWarningNamingTheKey) {
  struct Case {
    int stored, loaded;
  } cases[] = {{INT_MIN, 0}, {-1, 0}, {10, 9}, {15, 9}, {INT_MAX, 9}, {4, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    NewWorld();
    engine::SaveStore::Main().DeleteKey(Magazines::MagazinesSaveKey);
    BuildScene();
    registry->magazineObjects[1].moneyAdded = c.stored;
    registry->Store();
    NewWorld();
    StoreMoney(0);
    test::LogCapture log;
    BuildScene();
    PlayerController* player = Player();
    Frames(1);
    EXPECT_EQ(bed->addedMoney(), c.loaded);
    EXPECT_EQ(bed->purchaserGameObject->priceLable->text,
              "<sprite=0>\n" + std::to_string(10 - c.loaded));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "MAGAZINES_SAVEKEY", "moneyAdded"),
              c.stored == c.loaded ? 0 : 1)
        << log.All();
    MoveTo(player, {15, 0, 0});  // on the pad with an empty wallet
    Seconds(2);
    EXPECT_FALSE(bed->IsBought());
  }
}

TEST_F(RegistryTest, LevelFinishIsSentOnceWhateverTheNumberOfPauses) {
  auto* analytics = w().CreateObject("analytics")->AddComponent<AppMetricaManager>();
  BuildScene();
  Frames(1);
  EXPECT_EQ(test::LastEvent(), "level_start level_number=1");
  w().BroadcastPause(true);
  EXPECT_EQ(test::LastEvent(), "level_finish level_number=1");
  analytics->MoneySpendEvent("buy_shop", "x", "cash");
  w().BroadcastPause(false);
  w().BroadcastPause(true);
  w().BroadcastQuit();
  EXPECT_EQ(test::LastEvent(), "purchase type=buy_shop item=x source=cash");
}

TEST_F(RegistryTest, LookupsByGoodFollowRecordOrderAmongBoughtVitrines) {
  rose = Good("rose");
  ObjectVitrine* a = Vitrine("a", {0, 0, 0}, rose, 4);
  ObjectVitrine* b = Vitrine("b", {10, 0, 0}, rose, 4);
  ObjectVitrine* locked = Vitrine("locked", {20, 0, 0}, rose, 4);
  ObjectSettings* honey = Good("honey");
  // b comes first in the records although it is later in the scene.
  registry = Registry({Rec(locked, false), Rec(b, true), Rec(a, true)});
  Frames(1);
  EXPECT_EQ(registry->GetAvailableVitrines(), (std::vector<MagazineObjects*>{b, a}));
  EXPECT_EQ(registry->GetMagazineByType(rose), b);
  EXPECT_EQ(registry->GetCustomerTargetByResource(rose), b->customerTargets[0].Get());
  EXPECT_EQ(registry->GetWorkerTargetByResource(rose), b->workerTarget.Get());
  EXPECT_EQ(registry->GetMagazineByType(honey), nullptr);
  EXPECT_EQ(registry->GetCustomerTargetByResource(honey), nullptr);
  EXPECT_EQ(registry->GetWorkerTargetByResource(honey), nullptr);
  // A customer takes from that same first vitrine.
  b->Initialize(true, false, 0, 1);
  EXPECT_NE(registry->GetMagazineByType(rose)->GiveResource(), nullptr);
  EXPECT_EQ(b->currentCount(), 0);
}

TEST_F(RegistryTest, EnableMagazineBuyOpensTheStationWithItsRecordedPayment) {
  rose = Good("rose");
  ObjectVitrine* v = Vitrine("v", {0, 0, 0}, rose, 4);
  v->price = 50;
  // The second record's station is gone from the scene.
  registry = Registry({Rec(v, false, false, 20), Rec(nullptr, false)});
  Frames(1);
  EXPECT_FALSE(v->purchaserGameObject->gameObject()->activeSelf());
  registry->EnableMagazineBuy(v);
  EXPECT_TRUE(registry->RecordOf(v)->canBuy);
  EXPECT_TRUE(v->CanBuy());
  EXPECT_TRUE(v->purchaserGameObject->gameObject()->activeSelf());
  EXPECT_EQ(v->purchaserGameObject->priceLable->text, "<sprite=0>\n30");
  registry->EnableMagazineBuy(nullptr);  // must not reach the record without a station
  registry->ActualizeMagazineData(nullptr, true, false, 0, 0);
  EXPECT_FALSE(registry->magazineObjects[1].bought);
}

TEST_F(RegistryTest, HoneyZoneLookupFindsTheBoughtHoneyBed) {
  rose = Good("honey");
  ObjectGenerator* honey = Bed("honey", {0, 0, 0}, rose, 2, true);
  honey->isHoneyZone = true;
  registry = Registry({Rec(honey, false, true)});
  Frames(1);
  EXPECT_EQ(registry->GetHoneyZone(), nullptr);
  honey->OnBuy();
  EXPECT_EQ(registry->GetHoneyZone(), honey);
}

TEST_F(RegistryTest, MachinesAreFoundByTheirGoodAndRoleAndBuyAllBuysTheRest) {
  ObjectSettings* cotton = Good("cotton");
  ObjectSettings* cocoa = Good("cocoa");
  auto machine = [&](const char* name, ObjectSettings* input, bool teddy) {
    auto* m = Station<MachineStation>(name, {0, 0, 0}, 1);
    m->objectToView = input;
    m->teddyMachine = teddy;
    m->chocolateMachine = !teddy;
    return m;
  };
  ObjectVitrine* cottonShelf = Vitrine("cottonShelf", {10, 0, 0}, cotton, 4);
  MachineStation* teddy = machine("teddy", cotton, true);
  MachineStation* chocolate = machine("chocolate", cocoa, false);
  ObjectVitrine* cocoaShelf = Vitrine("cocoaShelf", {20, 0, 0}, cocoa, 4);
  registry = Registry({Rec(cottonShelf, true), Rec(teddy, true), Rec(chocolate, false, true),
                       Rec(cocoaShelf, false)});
  Frames(1);
  // The last station of the good is the one; a vitrine there is no machine.
  EXPECT_EQ(registry->GetObjectByResource(cotton), teddy);
  EXPECT_EQ(registry->GetObjectByResource(cocoa), nullptr);
  EXPECT_EQ(registry->GetObjectByResource(nullptr), nullptr);
  EXPECT_EQ(registry->GetTeddyMachine(), teddy);
  EXPECT_EQ(registry->GetChocolateMachine(), nullptr) << "not bought yet";

  registry->BuyAll();
  EXPECT_EQ(teddy->buys, 0) << "already bought";
  EXPECT_EQ(chocolate->buys, 1);
  for (const Magazines::MagazineData& r : registry->magazineObjects) {
    EXPECT_TRUE(r.bought) << r.magazineObject->gameObject()->name();
    EXPECT_TRUE(r.magazineObject->IsBought());
  }
  EXPECT_EQ(registry->GetChocolateMachine(), chocolate);
}

// ----- one shop -----

using ShopTest = ShopFixture;

TEST_F(ShopTest, CollectsItsActiveStationsInHierarchyOrderAndFindsItsDesks) {
  ObjectSettings* rose = Good("rose");
  auto* shopObject = w().CreateObject("shop");
  ObjectVitrine* v = Vitrine("v", {0, 0, 0}, rose, 4);
  auto* desk = Station<DeskStation>("desk", {10, 0, 0}, 1);
  auto* wrap = Station<DeskStation>("wrap", {20, 0, 0}, 1);
  wrap->wrapper = true;
  auto* hidden = Station<DeskStation>("hidden", {30, 0, 0}, 1);
  ObjectVitrine* elsewhere = Vitrine("elsewhere", {40, 0, 0}, rose, 4);
  desk->transform()->SetParent(shopObject->transform());
  auto* group = w().CreateObject("group", shopObject->transform());
  v->transform()->SetParent(group->transform());
  wrap->transform()->SetParent(group->transform());
  hidden->transform()->SetParent(shopObject->transform());
  hidden->gameObject()->SetActive(false);
  auto* shop = shopObject->AddComponent<MagazineManager>();

  std::vector<MagazineObjects*> found;
  for (auto& s : shop->stations()) found.push_back(s.Get());
  EXPECT_EQ(found, (std::vector<MagazineObjects*>{desk, v, wrap}));
  EXPECT_TRUE(shop->VitrineIsPartOfMagazine(v));
  EXPECT_FALSE(shop->VitrineIsPartOfMagazine(elsewhere));

  // Vitrines but no bought desk: no customers.
  v->Initialize(true, false, 0, 0);
  elsewhere->Initialize(true, false, 0, 0);
  EXPECT_FALSE(shop->CanGenerateCustomer());
  EXPECT_EQ(shop->Cassa(), nullptr);
  wrap->Initialize(true, false, 0, 0);
  EXPECT_FALSE(shop->CanGenerateCustomer());  // a wrapping desk is no cash desk
  desk->Initialize(true, false, 0, 0);
  EXPECT_TRUE(shop->CanGenerateCustomer());
  EXPECT_EQ(shop->Cassa(), desk);
  EXPECT_EQ(shop->Wrapper(), wrap);

  Magazines* registry = Registry({Rec(elsewhere, true), Rec(v, true)});
  EXPECT_EQ(registry->GetAvailableVitrines(shop), (std::vector<MagazineObjects*>{v}));
}

}  // namespace
