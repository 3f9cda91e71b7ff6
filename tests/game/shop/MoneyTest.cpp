#include <sqlite3.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/serialize/Archive.h"
#include "game/feedback/Floater.h"
#include "game/shop/Money.h"
#include "game/shop/MoneyCollector.h"
#include "game/shop/MoneyPile.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

// ----- wallet -----

using WalletTest = ShopFixture;

TEST_F(WalletTest, LabelShowsTheMoneyRoundedUp) {
  struct Case {
    float money;
    const char* label;
  } cases[] = {{0, "<sprite=0>0"}, {12.2f, "<sprite=0>13"},        {0.5f, "<sprite=0>1"},
               {5, "<sprite=0>5"}, {1234567, "<sprite=0>1234567"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    NewWorld();
    StoreMoney(c.money);
    MoneyManager* wallet = Wallet();
    Frames(1);
    EXPECT_FLOAT_EQ(wallet->Money(), c.money);
    EXPECT_EQ(Label(wallet), c.label);
  }
  // An amount past the label's integer (a stored one is capped on load) shows its largest.
  NewWorld();
  MoneyManager* wallet = Wallet();
  Frames(1);
  wallet->AddMoney(3e9f);
  Seconds(1);
  EXPECT_EQ(Label(wallet), "<sprite=0>2147483647");
}

TEST_F(WalletTest, AFreshInstallStartsAtZero) {
  MoneyManager* wallet = Wallet();
  Frames(1);
  EXPECT_EQ(wallet->Money(), 0);
  EXPECT_EQ(Label(wallet), "<sprite=0>0");
  EXPECT_FALSE(wallet->SpentMoney(1));
}

TEST_F(WalletTest, SpendingTakesExactlyAffordableAmountsAndStoresAtOnce) {
  StoreMoney(10);
  MoneyManager* wallet = Wallet();
  Frames(1);
  EXPECT_TRUE(wallet->HasEnoughtMoney(10));
  EXPECT_FALSE(wallet->HasEnoughtMoney(10.5f));
  EXPECT_TRUE(wallet->SpentMoney(9.5f));
  EXPECT_FLOAT_EQ(engine::SaveStore::Main().GetFloat(MoneyManager::MoneySavekey), 0.5f);
  // 1 with 0.5 in the wallet: refused, nothing changes.
  EXPECT_FALSE(wallet->SpentMoney(1));
  EXPECT_FLOAT_EQ(wallet->Money(), 0.5f);
  EXPECT_EQ(Label(wallet), "<sprite=0>1");
  EXPECT_TRUE(wallet->SpentMoney(0.5f));
  EXPECT_EQ(wallet->Money(), 0);
  EXPECT_EQ(Label(wallet), "<sprite=0>0");
  EXPECT_EQ(engine::SaveStore::Main().GetFloat(MoneyManager::MoneySavekey, -1), 0);
}

TEST_F(WalletTest, AddedMoneyIsStoredAtOnceWhileTheLabelCountsUp) {
  StoreMoney(10);
  MoneyManager* wallet = Wallet();
  Frames(1);
  wallet->AddMoney(50);
  EXPECT_FLOAT_EQ(wallet->Money(), 60);
  EXPECT_FLOAT_EQ(engine::SaveStore::Main().GetFloat(MoneyManager::MoneySavekey), 60);
  Seconds(0.2f);
  const int shown = std::stoi(Label(wallet).substr(std::string("<sprite=0>").size()));
  EXPECT_GT(shown, 10);
  EXPECT_LT(shown, 60);
  Seconds(0.4f);
  EXPECT_EQ(Label(wallet), "<sprite=0>60");

  // Closed within the count: the restart has the whole amount.
  wallet->AddMoney(5);
  Frames(2);
  NewWorld();
  wallet = Wallet();
  Frames(1);
  EXPECT_FLOAT_EQ(wallet->Money(), 65);
  EXPECT_EQ(Label(wallet), "<sprite=0>65");
}

TEST_F(WalletTest, SpendingDuringTheCountLeavesTheLabelOnTheTrueTotal) {
  StoreMoney(10);
  MoneyManager* wallet = Wallet();
  Frames(1);
  wallet->AddMoney(50);
  Seconds(0.1f);
  EXPECT_TRUE(wallet->SpentMoney(5));
  Seconds(1);
  EXPECT_EQ(Label(wallet), "<sprite=0>55");
}

TEST_F(WalletTest, UnsoundAmountsChangeNothing) {
  StoreMoney(10);
  MoneyManager* wallet = Wallet();
  Frames(1);
  EXPECT_FALSE(wallet->SpentMoney(-5));
  EXPECT_FALSE(wallet->SpentMoney(std::nanf("")));
  wallet->AddMoney(std::nanf(""));
  wallet->AddMoney(INFINITY);
  wallet->AddMoney(-4);  // only SpentMoney takes money out, checking it is there
  Seconds(1);
  EXPECT_FLOAT_EQ(wallet->Money(), 10);
  EXPECT_FLOAT_EQ(engine::SaveStore::Main().GetFloat(MoneyManager::MoneySavekey), 10);
  EXPECT_EQ(Label(wallet), "<sprite=0>10");
}

// What was ever added to the wallet is kept beside it, so a save can show that nothing paid
// out was lost: spending leaves it, every sound addition raises it, a restart keeps it. A
// save from before it was kept starts it at the wallet.
TEST_F(WalletTest, EveryAdditionIsCountedAsCollectedAndStoredWithTheWallet) {
  StoreMoney(10);
  MoneyManager* wallet = Wallet();
  Frames(1);
  EXPECT_FLOAT_EQ(wallet->collectedMoney(), 10);
  wallet->AddMoney(50);
  EXPECT_TRUE(wallet->SpentMoney(20));
  wallet->AddMoney(-4);
  wallet->AddMoney(INFINITY);
  Frames(1);
  EXPECT_FLOAT_EQ(wallet->collectedMoney(), 60);
  EXPECT_FLOAT_EQ(engine::SaveStore::Main().GetFloat(MoneyManager::CollectedMoneySavekey), 60);
  NewWorld();
  wallet = Wallet();
  Frames(1);
  EXPECT_FLOAT_EQ(wallet->Money(), 40);
  EXPECT_FLOAT_EQ(wallet->collectedMoney(), 60);
}

// Tampered stored money: NaN (kept as NULL) made every price affordable, 1e308 loads as
// infinity, a debt or an amount past a float's whole numbers never went down by one unit.
TEST_F(WalletTest, TamperedStoredMoneyLoadsIntoItsRangeWithAWarningNamingTheKey) {
  struct Case {
    const char* stored;  // as SQL
    float loaded;
  } cases[] = {{"NULL", 0}, {"1e308", MoneyManager::kMaxMoney}, {"-5", 0},
               {"1e30", MoneyManager::kMaxMoney}, {"7.5", 7.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    NewWorld();
    StoreMoney(1);
    const std::string file = engine::SaveStore::Main().file().string();
    engine::SaveStore::Main().Close();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    const std::string sql =
        std::string("UPDATE entries SET value = ") + c.stored + " WHERE key = 'MONEY_SAVEKEY'";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    NewWorld();
    test::LogCapture log;
    MoneyManager* wallet = Wallet();
    Frames(1);
    EXPECT_FLOAT_EQ(wallet->Money(), c.loaded);
    const bool tampered = c.loaded != 7.5f;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "MONEY_SAVEKEY"), tampered ? 1 : 0)
        << log.All();
    // One unit always costs one unit.
    const float before = wallet->Money();
    EXPECT_EQ(wallet->SpentMoney(1), before >= 1);
    if (before >= 1) {
      EXPECT_FLOAT_EQ(wallet->Money(), before - 1);
    }
  }
}

// Pays the player in its Start, before the wallet's own Start has run.
class EarlyPayer : public engine::Component {
 public:
  void Start() override { MoneyManager::Instance()->AddMoney(5); }
};

TEST_F(WalletTest, MoneyAddedBeforeTheWalletStartsKeepsTheStoredMoney) {
  StoreMoney(40);
  w().CreateObject("payer")->AddComponent<EarlyPayer>();
  MoneyManager* wallet = Wallet();
  Frames(1);
  EXPECT_FLOAT_EQ(wallet->Money(), 45);
  EXPECT_FLOAT_EQ(engine::SaveStore::Main().GetFloat(MoneyManager::MoneySavekey), 45);
}

// ----- pickups -----

class PickupTest : public ShopFixture {
 protected:
  void SetUp() override {
    ShopFixture::SetUp();
    wallet = Wallet();
  }
  // A pickup template far away; copies are made where the stations put them.
  Money* Template(int value = 1) {
    auto* g = w().CreateObject("money");
    g->transform()->SetPosition({-50, 0, -50});
    g->AddComponent<Floater>();
    auto* box = g->AddComponent<engine::BoxCollider>();
    box->size = {0.5f, 0.5f, 0.5f};
    box->isTrigger = true;
    auto* money = g->AddComponent<Money>();
    money->moneyMultiplier = value;
    money->animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 0);
    return money;
  }
  Money* Spawn(Money* original, glm::vec3 at) {
    auto* copy = w().Instantiate(original->gameObject(), at, glm::quat(1, 0, 0, 0));
    return copy->GetComponent<Money>();
  }

  MoneyManager* wallet = nullptr;
};

TEST_F(PickupTest, ArcFlightShrinksFollowsTheCurveAndPaysAtTheEnd) {
  Money* original = Template(2);
  original->animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 3);
  Money* m = Spawn(original, {3, 1, 0});
  engine::Ref<Money> ref(m);
  auto* target = w().CreateObject("target");
  target->transform()->SetPosition({0, 5, 0});
  Frames(1);
  m->CollectMoney(target->transform());
  EXPECT_TRUE(m->flying());
  Frames(5);  // 0.1 s of 0.2 s
  EXPECT_FLOAT_EQ(wallet->Money(), 0);
  // Height from the curve over the pickup's own start height, not the target's.
  EXPECT_NEAR(m->transform()->position().y, 1 + 3 * 0.5f, 0.05f);
  EXPECT_LT(m->transform()->localScale().x, 1.0f);
  Frames(6);
  EXPECT_FLOAT_EQ(wallet->Money(), 2);
  EXPECT_FALSE(ref);
  // Touching a flying pickup again never pays it twice.
  Frames(30);
  EXPECT_FLOAT_EQ(wallet->Money(), 2);
}

TEST_F(PickupTest, StraightFlightMovesToThePointAndPays) {
  Money* m = Spawn(Template(1), {3, 0, 0});
  engine::Ref<Money> ref(m);
  Frames(1);
  m->CollectMoney(glm::vec3(0, 2, 0), 0.5f);
  m->CollectMoney(glm::vec3(0, 2, 0), 0.5f);  // a second request is ignored
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(wallet->Money(), 0);
  EXPECT_NEAR(m->transform()->localScale().x, 1.0f, 1e-5);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(wallet->Money(), 1);
  EXPECT_FALSE(ref);
}

TEST_F(PickupTest, OnlyThePlayerTouchingATriggerPickupStartsItsFlight) {
  Money* original = Template(1);
  Money* loose = Spawn(original, {0, 0, 0});
  Money* exported = Spawn(original, {10, 0, 0});
  exported->Initialize(false, false, 5);
  PlayerController* player = Player();
  WorkerBehaviour* worker = Worker(Utils::WorkerType::Placer);
  Frames(1);

  MoveTo(worker, {0, 0, 0});
  Frames(3);
  EXPECT_FALSE(loose->flying());
  MoveTo(worker, kAway);
  MoveTo(player, {10, 0, 0});
  Frames(3);
  EXPECT_FALSE(exported->flying());
  MoveTo(player, {0, 0, 0});
  Frames(2);
  EXPECT_TRUE(loose->flying());
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(wallet->Money(), 1);
  // The export pickup reaches the wallet only through its station's flight.
  exported->SetMultiplier(2);
  exported->CollectMoney(player->transform());
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(wallet->Money(), 11);
}

// ----- collector zones -----

class FakePile : public MagazineObjects, public MoneyPile {
 public:
  std::string name;
  std::vector<std::string>* log = nullptr;
  void StartCollecting(engine::Transform* player) override {
    log->push_back(name + ".start" + (player ? "" : "(none)"));
  }
  void StopCollecting() override { log->push_back(name + ".stop"); }
};

TEST_F(ShopFixture, CollectorAsksItsStationsInTheirOrderOnlyForThePlayer) {
  std::vector<std::string> log;
  auto* desk = w().CreateObject("desk")->AddComponent<FakePile>();
  auto* exporter = w().CreateObject("export")->AddComponent<FakePile>();
  desk->name = "casa";
  exporter->name = "export";
  desk->log = exporter->log = &log;
  auto* zone = w().CreateObject("collector");
  auto* box = zone->AddComponent<engine::BoxCollider>();
  box->size = {2, 2, 2};
  box->isTrigger = true;
  auto* collector = zone->AddComponent<MoneyCollector>();
  collector->Init(desk, exporter);
  PlayerController* player = Player();
  WorkerBehaviour* worker = Worker(Utils::WorkerType::Casier);
  Frames(1);

  MoveTo(worker, {0, 0, 0});
  Frames(3);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(collector->collecting);

  MoveTo(player, {0, 0, 0});
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"export.start", "casa.start"}));
  EXPECT_TRUE(collector->collecting);

  // Reset while the player stays: the next physics step asks again, desk first.
  log.clear();
  collector->Init(desk, exporter);
  Frames(3);
  EXPECT_EQ(log, (std::vector<std::string>{"casa.start", "export.start"}));

  log.clear();
  MoveTo(worker, kAway);
  Frames(2);
  EXPECT_TRUE(log.empty());
  MoveTo(player, kAway);
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"casa.stop", "export.stop"}));
  EXPECT_FALSE(collector->collecting);

  // One station set: the other is skipped.
  log.clear();
  collector->Init(desk, nullptr);
  MoveTo(player, {0, 0, 0});
  Frames(2);
  EXPECT_EQ(log, (std::vector<std::string>{"casa.start"}));
}

}  // namespace
