/*
 * Runs stations and their trigger zones through whole visits of a player or worker and checks what
 * they report, record and show. Tests on a probe station cover its states for sale and bought, the
 * registry record it keeps and the zone's swelling. The purchase tests drive a payment pad
 * directly, without a station around it, and collect its buy and cancel events. Time passes only
 * through the fixture's frame and second steps, so a moved body is noticed after a later frame,
 * not at the move itself.
 */
#include <string>
#include <vector>

#include "game/services/AppMetricaManager.h"
#include "game/shop/Progress.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/support/AnalyticsRecord.h"
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

// Counts what a station's zone hears.
struct ZoneEar {
  int playerEnters = 0, playerExits = 0, workerEnters = 0, workerExits = 0;
  // The handlers capture this ear by pointer, so it has to outlive every event the zone can still
  // raise.
  void Listen(ZoneTrigger* zone) {
    zone->PlayerEnterEvent.Add([this](PlayerController*) { ++playerEnters; });
    zone->PlayerExitEvent.Add([this](PlayerController*) { ++playerExits; });
    zone->WorkerEnterEvent.Add([this](WorkerBehaviour*) { ++workerEnters; });
    zone->WorkerExitEvent.Add([this](WorkerBehaviour*) { ++workerExits; });
  }
};

// A station whose player handlers count their calls.
class ProbeStation : public MagazineObjects {
 public:
  // These overrides replace the base handlers, so the counters show just the calls that the base
  // class lets through to a station.
  int enters = 0, exits = 0;
  void OnPlayerEnter(PlayerController*) override { ++enters; }
  void OnPlayerExit(PlayerController*) override { ++exits; }
};

using StationTest = ShopFixture;

TEST_F(StationTest, InitializeAppliesLockedForSaleAndBoughtStates) {
  // The last row fixes the precedence: with both flags set, bought wins, CanBuy reads false and
  // the purchase zone stays hidden.
  struct Case {
    const char* name;
    bool bought, canBuy;
    bool expectBought, expectCanBuy, bodyShown, zoneShown;
  } cases[] = {
      {"locked", false, false, false, false, false, false},
      {"for sale", false, true, false, true, false, true},
      {"bought", true, false, true, false, true, false},
      {"bought and for sale is bought", true, true, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* s = Station<ProbeStation>(c.name, {0, 0, 0}, 1, 100);
    // With a price of 100 and 30 already paid, the label has to show the remaining 70. It is
    // checked only in the row where the purchase zone is visible.
    s->Initialize(c.bought, c.canBuy, 30, 0);
    EXPECT_EQ(s->IsBought(), c.expectBought);
    EXPECT_EQ(s->CanBuy(), c.expectCanBuy);
    EXPECT_EQ(s->boughtGameObject->activeSelf(), c.bodyShown);
    EXPECT_EQ(s->purchaserGameObject->gameObject()->activeSelf(), c.zoneShown);
    if (c.zoneShown) {
      EXPECT_EQ(s->purchaserGameObject->priceLable->text, "<sprite=0>\n70");
    }
    // The cases share one world and one position, so each station is switched off before the next
    // is built on the same spot.
    s->gameObject()->SetActive(false);
  }
}

TEST_F(StationTest, OnlyABoughtStationHearsThePlayerAndRepeatedInitializeSubscribesOnce) {
  auto* forSale = Station<ProbeStation>("forSale", {0, 0, 0}, 1);
  auto* bought = Station<ProbeStation>("bought", {10, 0, 0}, 1);
  forSale->Initialize(false, true, 0, 0);
  bought->Initialize(true, false, 0, 0);
  // The second call is the point of the test: a handler subscribed twice would make one visit
  // count as two enters.
  bought->Initialize(true, false, 0, 0);
  PlayerController* player = Player();
  Frames(1);
  MoveTo(player, {0, 0, 0});
  Frames(2);
  MoveTo(player, {10, 0, 0});
  Frames(2);
  MoveTo(player, kAway);
  Frames(2);
  // The player did stand at this station's origin for two frames, so a count of zero means the
  // visit was not passed on.
  EXPECT_EQ(forSale->enters, 0);
  EXPECT_EQ(bought->enters, 1);
  EXPECT_EQ(bought->exits, 1);

  // Disabled, the station hears nothing more.
  bought->SetEnabled(false);
  MoveTo(player, {10, 0, 0});
  Frames(2);
  EXPECT_EQ(bought->enters, 1);
}

TEST_F(StationTest, BuyingRecordsTheStationAndCancelKeepsThePaidMoney) {
  // The balance is stored before the wallet is created, so the wallet starts out with 5.
  StoreMoney(5);
  MoneyManager* wallet = Wallet();
  auto* s = Station<ProbeStation>("shop", {0, 0, 0}, 1, 10);
  // The record starts with 2 paid of the price of 10, which leaves 8 to pay, more than the wallet
  // can cover.
  Magazines* registry = Registry({Rec(s, false, true, 2)});
  PlayerController* player = Player();
  Frames(1);
  const glm::vec3 zone = s->purchaserGameObject->transform()->position();
  const auto* rec = registry->RecordOf(s);

  // 5 of the remaining 8 are paid; leaving keeps 2 + 5 in the station and its record.
  MoveTo(player, zone);
  // Long enough for the pause before the first payment and for the 5 units to run out; the rest of
  // the stay changes nothing.
  Seconds(3);
  MoveTo(player, kAway);
  Frames(2);
  EXPECT_EQ(s->addedMoney(), 7);
  EXPECT_FALSE(rec->bought);
  EXPECT_TRUE(rec->canBuy);
  EXPECT_EQ(rec->moneyAdded, 7);
  EXPECT_EQ(s->purchaserGameObject->priceLable->text, "<sprite=0>\n3");

  // Progress is added after the cancelled visit, with this station as the only entry of its first
  // step. Completing the purchase then moves the index from 0 to 1.
  auto* progress = w().CreateObject("progress")->AddComponent<Progress>();
  progress->Steps = {{{s}}, {}};
  // Only the missing 3 are taken from these 10, which is why the wallet ends at 7: the earlier
  // payment of 7 is not charged again.
  wallet->AddMoney(10);
  MoveTo(player, zone);
  Seconds(2);
  EXPECT_EQ(progress->currentProgressIndex, 1) << "the purchase completed the step";
  EXPECT_FLOAT_EQ(wallet->Money(), 7);
  EXPECT_TRUE(s->IsBought());
  EXPECT_TRUE(s->boughtGameObject->activeSelf());
  EXPECT_FALSE(s->purchaserGameObject->gameObject()->activeSelf());
  EXPECT_TRUE(rec->bought);
  EXPECT_FALSE(rec->canBuy);
  EXPECT_EQ(rec->moneyAdded, 0);
  // Bought, the station hears the player in its own zone.
  MoveTo(player, kAway);
  // The player still stands where the purchase took place. Going away first makes the next move a
  // fresh entry into the station's own zone.
  Frames(2);
  MoveTo(player, {0, 0, 0});
  Frames(2);
  EXPECT_EQ(s->enters, 1);
}

TEST_F(StationTest, APlayerWhoGoesAwayInsideTheZoneLeavesItOnce) {
  // Each way of leaving skips the normal walk out of the zone. The lambdas capture nothing, so
  // they convert to the plain function pointer in the table.
  struct Case {
    const char* name;
    void (*leave)(engine::GameObject* player);
  } cases[] = {
      {"destroyed", [](engine::GameObject* p) { p->world().DestroyImmediate(p); }},
      {"destroyed at the end of the frame", [](engine::GameObject* p) { p->world().Destroy(p); }},
      {"deactivated", [](engine::GameObject* p) { p->SetActive(false); }},
      {"collider disabled",
       [](engine::GameObject* p) { p->GetComponent<engine::SphereCollider>()->SetEnabled(false); }},
      {"body disabled",
       [](engine::GameObject* p) { p->GetComponent<engine::Rigidbody>()->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world for each case, because the previous one left its player destroyed or partly
    // disabled.
    NewWorld();
    auto* s = Station<ProbeStation>("shop", {0, 0, 0}, 1);
    s->Initialize(true, false, 0, 0);
    PlayerController* player = Player();
    Frames(1);
    MoveTo(player, {0, 0, 0});
    Frames(2);
    // An exit count means something only if the entry was heard first, so the case stops here
    // otherwise.
    ASSERT_EQ(s->enters, 1);
    // After this call the player may be gone, so from here on only the station is looked at.
    c.leave(player->gameObject());
    // Covers both the removal that waits for the end of the frame and the time the zone needs to
    // shrink.
    Seconds(0.5f);
    EXPECT_EQ(s->exits, 1);
    EXPECT_NEAR(s->trigger->transform()->localScale().x, 1, 1e-4) << "the zone shrinks back";
  }
}

TEST_F(StationTest, APlayerWhoVanishesWhilePayingStopsThePaymentAndItIsKept) {
  StoreMoney(100);
  MoneyManager* wallet = Wallet();
  auto* s = Station<ProbeStation>("shop", {0, 0, 0}, 1, 10);
  Magazines* registry = Registry({Rec(s, false, true, 2)});
  PlayerController* player = Player();
  Frames(1);
  MoveTo(player, s->purchaserGameObject->transform()->position());
  // Payments start after half a second, so by now a few of the 8 outstanding units are paid but
  // not all of them.
  Seconds(0.8f);
  w().DestroyImmediate(player->gameObject());
  // Read with no frame in between, so any later payment would show up as a difference after the 3
  // seconds.
  const float left = wallet->Money();
  ASSERT_LT(left, 100) << "some was paid";
  Seconds(3);
  EXPECT_FLOAT_EQ(wallet->Money(), left);
  EXPECT_FALSE(s->IsBought());
  // The record holds the 2 from before plus what left the wallet: a balance of 95, for example,
  // would mean a record of 7.
  EXPECT_EQ(registry->RecordOf(s)->moneyAdded, 2 + static_cast<int>(100 - left));
}

TEST_F(StationTest, ADisabledStationNoLongerRecordsCancelledPayments) {
  auto* s = Station<ProbeStation>("shop", {0, 0, 0}, 1, 10);
  Magazines* registry = Registry({Rec(s, false, true, 2)});
  Frames(1);
  // The event is raised by hand, so no player is needed. Its argument is the total paid so far:
  // the record becomes 4, not 2 + 4.
  s->purchaserGameObject->BuyCancelationEvent.Invoke(4);
  EXPECT_EQ(registry->RecordOf(s)->moneyAdded, 4);
  s->SetEnabled(false);
  s->purchaserGameObject->BuyCancelationEvent.Invoke(6);
  EXPECT_EQ(registry->RecordOf(s)->moneyAdded, 4);
}

TEST_F(StationTest, ZoneReportsThePlayerWhateverTheRoleAndWorkersOnlyOfItsRole) {
  auto* station = world->CreateObject("station");
  ZoneTrigger* zone = Zone(station, Utils::WorkerType::Filler);
  zone->showDebug = true;
  // The capture has to exist before the first visit, since the worker lines are counted from it at
  // the end.
  test::LogCapture log;
  ZoneEar ear;
  ear.Listen(zone);
  PlayerController* player = Player();
  WorkerBehaviour* filler = Worker(Utils::WorkerType::Filler);
  WorkerBehaviour* placer = Worker(Utils::WorkerType::Placer);
  // The stranger has a body and a collider like the others but is neither player nor worker, so
  // its visit must not raise an event.
  auto* stranger = world->CreateObject("customer");
  stranger->AddComponent<engine::Rigidbody>()->isKinematic = true;
  stranger->AddComponent<engine::SphereCollider>()->radius = 0.2f;
  stranger->transform()->SetPosition(kAway);
  Frames(1);
  // The visitors come one at a time, with two frames inside and two outside, so that each entry
  // and exit is noticed separately.
  for (engine::GameObject* g :
       {player->gameObject(), filler->gameObject(), placer->gameObject(), stranger}) {
    g->GetComponent<engine::Rigidbody>()->Teleport({0, 0, 0});
    Frames(2);
    g->GetComponent<engine::Rigidbody>()->Teleport(kAway);
    Frames(2);
  }
  // Four visits give one player pair and one worker pair: the placer has the wrong role and the
  // stranger has none.
  EXPECT_EQ(ear.playerEnters, 1);
  EXPECT_EQ(ear.playerExits, 1);
  EXPECT_EQ(ear.workerEnters, 1);
  EXPECT_EQ(ear.workerExits, 1);
  const std::string who = " (context: " + filler->gameObject()->Path() + ")";
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Worker enter" + who), 1) << log.All();
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Worker exit" + who), 1) << log.All();
}

TEST_F(StationTest, ZoneSwellsOnXAndZWhilePlayerStandsAndShrinksBack) {
  auto* station = world->CreateObject("station");
  ZoneTrigger* zone = Zone(station);
  // Three different scales show that the swell adds a fixed 0.3 and is no factor: 2 becomes 2.3
  // and 3 becomes 3.3, while y keeps its 5.
  zone->transform()->SetLocalScale({2, 5, 3});
  PlayerController* player = Player();
  Frames(1);
  MoveTo(player, {0, 0, 0});
  Seconds(0.5f);
  EXPECT_NEAR(zone->transform()->localScale().x, 2.3f, 1e-4);
  EXPECT_NEAR(zone->transform()->localScale().y, 5.0f, 1e-4);
  EXPECT_NEAR(zone->transform()->localScale().z, 3.3f, 1e-4);
  MoveTo(player, kAway);
  Seconds(0.5f);
  EXPECT_NEAR(zone->transform()->localScale().x, 2.0f, 1e-4);
  EXPECT_NEAR(zone->transform()->localScale().z, 3.0f, 1e-4);

  // A zone resized at rest swells from, and returns to, its new size.
  zone->transform()->SetLocalScale({4, 5, 4});
  MoveTo(player, {0, 0, 0});
  Seconds(0.5f);
  EXPECT_NEAR(zone->transform()->localScale().x, 4.3f, 1e-4);
  MoveTo(player, kAway);
  Seconds(0.5f);
  EXPECT_NEAR(zone->transform()->localScale().x, 4.0f, 1e-4);
}

TEST_F(StationTest, QuickReentriesNeverLetTheZoneGrow) {
  auto* station = world->CreateObject("station");
  ZoneTrigger* zone = Zone(station);
  PlayerController* player = Player();
  Frames(1);
  // Each move interrupts the running animation after 0.08 s. If a half-swollen size were taken as
  // the size at rest, the zone would end larger after every round.
  for (int i = 0; i < 6; ++i) {
    MoveTo(player, {0, 0, 0});
    Frames(4);  // mid-swell
    MoveTo(player, kAway);
    Frames(4);  // mid-shrink
  }
  Seconds(0.5f);
  EXPECT_NEAR(zone->transform()->localScale().x, 1.0f, 1e-4);
  EXPECT_NEAR(zone->transform()->localScale().z, 1.0f, 1e-4);
}

// ----- purchase zones -----

class PurchaseTest : public ShopFixture {
 protected:
  // Prepares a pad with `paid` of `price` already paid and `money` in the wallet. The handlers and
  // the fill are attached before Initialize, so the fill already shows the paid part when the
  // first checks run.
  void Build(int price, int paid, float money) {
    StoreMoney(money);
    wallet = Wallet();
    auto* owner = world->CreateObject("Vitrine_A");
    zone = Purchaser(owner->transform(), {0, 0, 0});
    zone->BuyEvent.Add([this] { ++buys; });
    zone->BuyCancelationEvent.Add([this](int paidSoFar) { cancels.push_back(paidSoFar); });
    fill = world->CreateObject("paid", zone->transform())->transform();
    // A width of 2 centred on the pad puts its left edge at -1, the value that Filled() checks
    // against.
    fill->SetLocalScale({2, 0.1f, 1});
    zone->paidFill = fill;
    zone->Initialize(price, paid);
    player = Player();
    Frames(1);
  }
  std::string Shown() const { return zone->priceLable->text; }
  // How much of the pad the paid part covers, checking that it grows from the left edge.
  float Filled() const {
    // A hidden fill counts as nothing paid. Otherwise, at 30 of 100 the width is 0.6 and the
    // centre -0.7, so the left edge is -0.7 - 0.3 = -1 and the result 0.3.
    if (!fill->gameObject()->activeSelf()) return 0;
    EXPECT_NEAR(fill->localPosition().x - fill->localScale().x / 2, -1, 1e-4f);
    EXPECT_FLOAT_EQ(fill->localScale().z, 1);
    return fill->localScale().x / 2;
  }

  MoneyManager* wallet = nullptr;
  PurchaserInfo* zone = nullptr;
  engine::Transform* fill = nullptr;
  PlayerController* player = nullptr;
  // Build() does not reset these two, so a test that builds more than once has to clear them
  // itself.
  int buys = 0;
  std::vector<int> cancels;
};

TEST_F(PurchaseTest, StandingPaysWhatTheWalletHoldsUpToThePrice) {
  // In the first row 30 + 50 = 80 is paid, leaving 20 on the label. In the last row nothing can be
  // paid, yet leaving still reports the 3 from before.
  struct Case {
    const char* name;
    int price, paid;
    float money;
    std::string label;
    float moneyAfter;
    int buys;
    std::vector<int> cancels;
    float filled;
  } cases[] = {
      {"wallet runs dry", 100, 30, 50, "<sprite=0>\n20", 0, 0, {80}, 0.8f},
      {"price reached", 5, 0, 100, "<sprite=0>\n0", 95, 1, {}, 1},
      {"empty wallet", 10, 3, 0, "<sprite=0>\n7", 0, 0, {3}, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewWorld();
    buys = 0;
    cancels.clear();
    Build(c.price, c.paid, c.money);
    EXPECT_EQ(Shown(), "<sprite=0>\n" + std::to_string(c.price - c.paid));
    EXPECT_NEAR(Filled(), float(c.paid) / float(c.price), 1e-4f);
    MoveTo(player, {0, 0, 0});
    Seconds(5);
    EXPECT_EQ(Shown(), c.label);
    EXPECT_NEAR(Filled(), c.filled, 1e-4f);
    EXPECT_FLOAT_EQ(wallet->Money(), c.moneyAfter);
    // The stored balance must already match while the player is still in the zone, not only after
    // leaving.
    EXPECT_FLOAT_EQ(engine::SaveStore::Main().GetFloat(MoneyManager::MoneySavekey), c.moneyAfter);
    EXPECT_EQ(buys, c.buys);
    MoveTo(player, kAway);
    Frames(2);
    EXPECT_EQ(cancels, c.cancels);
    EXPECT_EQ(buys, c.buys);
  }
}

TEST_F(PurchaseTest, LeavingWithinHalfASecondPaysNothing) {
  Build(10, 4, 50);
  MoveTo(player, {0, 0, 0});
  // Shorter than the half-second pause before the first payment; the cancel event still comes and
  // carries the old 4.
  Seconds(0.4f);
  MoveTo(player, kAway);
  Seconds(1);
  EXPECT_FLOAT_EQ(wallet->Money(), 50);
  EXPECT_EQ(cancels, std::vector<int>{4});
  EXPECT_EQ(Shown(), "<sprite=0>\n6");
}

TEST_F(PurchaseTest, PaymentsStartSlowAndReachOnePerFrame) {
  Build(100, 0, 100);
  MoveTo(player, {0, 0, 0});
  std::vector<int> paidFrames;
  float last = wallet->Money();
  // The frame limit ends the loop if payments never come; the size check below then fails.
  for (int f = 0; f < 60 && paidFrames.size() < 10; ++f) {
    Frames(1);
    if (wallet->Money() != last) {
      EXPECT_FLOAT_EQ(last - wallet->Money(), 1);  // one unit per step
      paidFrames.push_back(f);
      last = wallet->Money();
    }
  }
  ASSERT_EQ(paidFrames.size(), 10u);
  std::vector<int> gaps;
  // Ten payments give nine gaps, each counted in frames.
  for (size_t i = 1; i < paidFrames.size(); ++i) gaps.push_back(paidFrames[i] - paidFrames[i - 1]);
  // Waits of 0.1, 0.08, 0.06, 0.04, 0.02 s at 0.02 s frames, then every frame.
  EXPECT_EQ(gaps, (std::vector<int>{5, 4, 3, 2, 1, 1, 1, 1, 1}));
  // The first unit goes after the half-second pause (plus the frame of entry).
  EXPECT_GE(paidFrames[0], 24);
  EXPECT_LE(paidFrames[0], 27);
}

TEST_F(PurchaseTest, AFullyPaidPriceCompletesWithoutSpendingAndReportsTheStation) {
  w().CreateObject("analytics")->AddComponent<AppMetricaManager>();
  // Nothing is left to pay, so the purchase completes with the wallet untouched. The reported item
  // is the name of the pad's owner, Vitrine_A.
  Build(10, 10, 5);
  MoveTo(player, {0, 0, 0});
  Seconds(1);
  EXPECT_EQ(buys, 1);
  EXPECT_FLOAT_EQ(wallet->Money(), 5);
  EXPECT_EQ(test::LastEvent(), "purchase type=buy_shop item=Vitrine_A source=cash");
}

TEST_F(PurchaseTest, AZoneSetUpForSaleAgainReportsTheMoneyPaidOnLeaving) {
  Build(3, 0, 10);
  MoveTo(player, {0, 0, 0});
  Seconds(2);
  ASSERT_EQ(buys, 1);
  MoveTo(player, kAway);
  Frames(2);
  EXPECT_TRUE(cancels.empty());

  // The wallet holds 7 after the first purchase, too little for 20, so this visit can only end in
  // a cancel. With 0 paid before, the reported sum equals what left the wallet.
  zone->Initialize(20, 0);
  MoveTo(player, {0, 0, 0});
  Seconds(1);
  MoveTo(player, kAway);
  Frames(2);
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_FLOAT_EQ(static_cast<float>(cancels[0]), 7 - wallet->Money());
}

}  // namespace
