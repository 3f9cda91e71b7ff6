#include <cmath>
#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "game/feedback/Floater.h"
#include "game/shop/Bouquet.h"
#include "game/shop/CassaObject.h"
#include "game/shop/DeskCustomer.h"
#include "game/shop/Money.h"
#include "game/shop/MoneyCollector.h"
#include "game/staff/ManagersSpawner.h"
#include "tests/support/BoostFixture.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

// A customer as the desks see it: an order, goods in its hands, and a log of what the desk
// asked of it, with the time of each request.
class FakeCustomer : public DeskCustomer {
 public:
  std::vector<WantedResource> order;
  std::vector<engine::Ref<CollectableObject>> hands;
  std::vector<std::string> calls;
  float servedAt = -1, exitAt = -1, toCassaAt = -1;
  float fillAmount = 0;
  engine::Ref<Bouquet> bouquet;

  const std::vector<WantedResource>& CustomerOrder() const override { return order; }
  void FillProgress(float amount) override {
    fillAmount = amount;
    servedAt = engine::Time::unscaledTime();
    calls.push_back("fill");
  }
  void StopFillProgress() override { calls.push_back("stopFill"); }
  CollectableObject* GetOrderedResource() override {
    if (hands.empty()) return nullptr;
    CollectableObject* item = hands.back().Get();
    hands.pop_back();
    return item;
  }
  void SetBouquetObject(Bouquet* b, bool) override {
    bouquet = b;
    calls.push_back("bouquet");
  }
  void GoToCassa() override {
    toCassaAt = engine::Time::unscaledTime();
    calls.push_back("toCassa");
  }
  engine::Routine CheckCustomerExitState() override {
    exitAt = engine::Time::unscaledTime();
    calls.push_back("exit");
    co_await engine::NextFrame{};
  }
};

// A desk at the origin with its zone (2 x 2 x 2), its customer place, a pile starting at
// (3, 0, 0) and a collector volume at (0, 0, 6); a wallet; the player far away.
class DeskTest : public ShopFixture {
 protected:
  static constexpr glm::vec3 kDesk{0, 0, 0};
  static constexpr glm::vec3 kPileStart{3, 0, 0};
  static constexpr glm::vec3 kCollector{0, 0, 6};

  void SetUp() override {
    ShopFixture::SetUp();
    rose = Good("rose");
    rose->cost = 2;
    tulip = Good("tulip");
    tulip->cost = 3;
    teddy = Good("teddy");
    teddy->type = Utils::ObjectType::Teddy;
  }

  // Builds the scene; `wrapping` makes the wrapping desk, `useBox` gives its bouquet a lid.
  void Build(bool wrapping = false, bool useBox = false, float serviceTime = 2) {
    wallet = Wallet();
    player = Player();
    desk = Station<CassaObject>("desk", kDesk, 0, 15);
    desk->wrapper = wrapping;
    desk->useBox = useBox;
    desk->customerServiceTime = serviceTime;
    desk->trigger->workerType = Utils::WorkerType::Casier;
    desk->customerTarget = w().CreateObject("customerTarget", desk->transform())->transform();
    desk->moneyPrefab = MoneyTemplate();
    auto* pileStart = w().CreateObject("pile", desk->transform());
    pileStart->transform()->SetPosition(kPileStart);
    desk->moneyInitPosition = pileStart->transform();
    desk->moneyDistanceOffset = {0.5f, 0.2f, 0.4f};
    desk->bouquetPrefab = BouquetTemplate();
    desk->bouquetInitPosition = desk->transform();
    auto* volume = w().CreateObject("collector");
    volume->transform()->SetPosition(kCollector);
    auto* box = volume->AddComponent<engine::BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    desk->moneyCollector = volume->AddComponent<MoneyCollector>();
    Registry({Rec(desk, true)});
    Frames(1);
  }

  Money* MoneyTemplate() {
    auto* g = w().CreateObject("money");
    g->transform()->SetPosition({-50, 0, -50});
    g->AddComponent<Floater>();
    auto* money = g->AddComponent<Money>();
    money->animationCurve = engine::AnimationCurve::Linear(0, 0, 1, 0);
    return money;
  }
  Bouquet* BouquetTemplate() {
    auto* g = w().CreateObject("bouquet");
    g->transform()->SetPosition({-60, 0, -60});
    auto* bouquet = g->AddComponent<Bouquet>();
    for (int i = 0; i < 7; ++i) {
      auto* slot = w().CreateObject("slot" + std::to_string(i), g->transform());
      slot->transform()->SetLocalPosition({0.1f * static_cast<float>(i), 0.5f, 0});
      bouquet->bouquetPositions.emplace_back(slot->transform());
    }
    auto* lid = w().CreateObject("lid", g->transform());
    lid->transform()->SetLocalPosition({0, 0.3f, 0});
    bouquet->boxUpPart = lid->transform();
    bouquet->animationCurve = engine::AnimationCurve::Linear(0, 0, 1, -0.2f);
    return bouquet;
  }

  // A customer standing at the desk's place with this order, holding its goods.
  FakeCustomer* Customer(std::vector<WantedResource> order) {
    auto* g = w().CreateObject("customer");
    g->transform()->SetPosition({0, 0, -2});
    auto* c = g->AddComponent<FakeCustomer>();
    c->order = std::move(order);
    for (const WantedResource& line : c->order)
      for (int i = 0; i < line.count; ++i) {
        CollectableObject* item = Item(line.type);
        item->transform()->SetParent(g->transform(), false);
        c->hands.emplace_back(item);
        ++c->CurrentItemsCount;
      }
    return c;
  }
  FakeCustomer* Queue(std::vector<WantedResource> order) {
    FakeCustomer* c = Customer(std::move(order));
    desk->AddCustomerToQueue(c);
    return c;
  }

  void PlayerTo(glm::vec3 at) {
    MoveTo(player, at);
    Frames(2);
  }
  // Runs frames until `done` holds, at most `seconds`; returns the real time then.
  template <class F>
  float Until(F done, float seconds = 20) {
    for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) Frames(1);
    return engine::Time::unscaledTime();
  }
  float Now() const { return engine::Time::unscaledTime(); }

  ObjectSettings* rose = nullptr;
  ObjectSettings* tulip = nullptr;
  ObjectSettings* teddy = nullptr;
  MoneyManager* wallet = nullptr;
  PlayerController* player = nullptr;
  CassaObject* desk = nullptr;
};

// ----- serving -----

TEST_F(DeskTest, TheQueueWaitsForSomebodyAndIsServedInArrivalOrderEveryThreePointOneSeconds) {
  Build();
  FakeCustomer* first = Queue({{rose, 1}});
  FakeCustomer* second = Queue({{rose, 1}});
  FakeCustomer* third = Queue({{rose, 1}});
  Seconds(5);
  EXPECT_EQ(first->servedAt, -1);
  EXPECT_EQ(desk->queueLength(), 3);

  PlayerTo(kDesk);
  const float entered = Now();
  EXPECT_NEAR(first->servedAt, entered, 2 * kFrame);
  EXPECT_FLOAT_EQ(desk->customerServiceTime, 3);
  Until([&] { return second->servedAt >= 0; });
  EXPECT_NEAR(first->exitAt - first->servedAt, 3, 2 * kFrame);
  EXPECT_NEAR(second->servedAt - first->servedAt, 3.1f, 2 * kFrame);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"fill", "exit", "stopFill"}));

  // Walking away mid-service: this customer is finished, the next one waits.
  PlayerTo(kAway);
  Until([&] { return second->exitAt >= 0; });
  Seconds(5);
  EXPECT_EQ(third->servedAt, -1);
  EXPECT_EQ(desk->salesCount(), 2);
  // The pile flew to the player wherever it went.
  EXPECT_EQ(desk->pileCount(), 0);
  EXPECT_FLOAT_EQ(wallet->Money(), 4);

  // Back at the desk, the player finds the left-behind queue served at once, and a
  // newcomer after it.
  PlayerTo(kDesk);
  const float back = Now();
  EXPECT_NEAR(third->servedAt, back, 2 * kFrame);
  FakeCustomer* fourth = Queue({{rose, 1}});
  Until([&] { return fourth->exitAt >= 0; });
  EXPECT_NEAR(fourth->servedAt - third->servedAt, 3.1f, 2 * kFrame);
}

// Whoever walks away from a desk mid-queue and comes back finds the waiting customers
// served at once, without a newcomer to set the desk going.
TEST_F(DeskTest, ADeskLeftMidQueueServesTheRestAsSoonAsSomebodyIsBack) {
  struct Case {
    const char* who;
    bool wrapping;
    bool cashier;
  };
  for (const Case& c : {Case{"the player at the wrapping desk", true, false},
                        Case{"a cashier at the cash desk", false, true}}) {
    SCOPED_TRACE(c.who);
    NewWorld();
    Build(c.wrapping);
    WorkerBehaviour* cashier = c.cashier ? Worker(Utils::WorkerType::Casier) : nullptr;
    Frames(1);
    auto attend = [&](glm::vec3 at) {
      if (!cashier) return PlayerTo(at);
      MoveTo(cashier, at);
      Frames(2);
    };
    FakeCustomer* first = Queue({{rose, 1}});
    FakeCustomer* second = Queue({{rose, 1}});
    attend(kDesk);
    ASSERT_GE(first->servedAt, 0);
    attend(kAway);
    Seconds(10);
    ASSERT_EQ(second->servedAt, -1);
    EXPECT_FALSE(desk->serving());
    attend(kDesk);
    EXPECT_NEAR(second->servedAt, Now(), 2 * kFrame);
  }
}

TEST_F(DeskTest, CustomersGoneFromTheQueueOrFromTheCounterPayNothing) {
  Build();
  FakeCustomer* left = Queue({{tulip, 1}});
  FakeCustomer* servedThenGone = Queue({{tulip, 1}});
  FakeCustomer* last = Queue({{rose, 1}});
  w().Destroy(left->gameObject());
  Frames(1);
  PlayerTo(kDesk);
  EXPECT_GE(servedThenGone->servedAt, 0);
  w().Destroy(servedThenGone->gameObject());
  Until([&] { return last->exitAt >= 0; });
  Seconds(1);
  EXPECT_EQ(desk->salesCount(), 1);
  EXPECT_EQ(desk->moneyDropped(), 2);
  // The pile was sent as the queue ran dry; a pickup still dropping then waits on the pile.
  EXPECT_FLOAT_EQ(wallet->Money() + static_cast<float>(desk->pileCount()), 2);
}

TEST_F(DeskTest, AnOrderWorthSevenDropsSevenPickupsATenthOfARealSecondApart) {
  for (int boost : {1, 2}) {
    SCOPED_TRACE(boost);
    NewWorld();
    engine::SaveStore::Main().SetInt(CassaObject::kDefaultMoneySavekey, 0);  // the last pile
    Build();
    test::RunBoost(w(), Utils::ManagerType::DoubleMoney, static_cast<float>(boost));
    // A worker at the desk serves it and leaves the pile where it lies.
    WorkerBehaviour* cashier = Worker(Utils::WorkerType::Casier);
    cashier->Data()->currentUpgrades = 0;
    Frames(1);
    MoveTo(cashier, kDesk);
    Frames(2);
    engine::Time::SetTimeScale(0.5f);
    FakeCustomer* c = Queue({{rose, 2}, {tulip, 1}});
    Until([&] { return c->exitAt >= 0; });
    const float paid = Now();
    std::vector<float> drops;
    for (int i = 0; i < 60; ++i) {
      const long long before = desk->moneyDropped();
      Frames(1);
      if (desk->moneyDropped() != before) drops.push_back(Now() - paid);
    }
    ASSERT_EQ(drops.size(), 7u);
    for (size_t i = 0; i < drops.size(); ++i)
      EXPECT_NEAR(drops[i], 0.1f * static_cast<float>(i), 1.5f * kFrame) << "pickup " << i;
    EXPECT_EQ(desk->pileCount(), 7);
    EXPECT_EQ(desk->moneyDropped(), 7 * boost);
    EXPECT_FLOAT_EQ(wallet->Money(), 0);
  }
}

TEST_F(DeskTest, PickupsOfACustomerGoneBeforeTheyDroppedLieOnTheirSlotsAtOnce) {
  Build();
  WorkerBehaviour* cashier = Worker(Utils::WorkerType::Casier);
  Frames(1);
  MoveTo(cashier, kDesk);
  Frames(2);
  FakeCustomer* c = Queue({{rose, 2}, {tulip, 1}});
  Until([&] { return desk->moneyDropped() == 2; });
  // The first two glide from the customer; the rest appear on their slots.
  w().Destroy(c->gameObject());
  Frames(1);
  Until([&] { return desk->moneyDropped() == 7; });
  std::vector<Money*> pile;
  for (Money* m : w().FindObjectsOfType<Money>())
    if (m != desk->moneyPrefab.Get()) pile.push_back(m);
  ASSERT_EQ(pile.size(), 7u);
  int onSlot = 0;
  for (Money* m : pile)
    for (int n = 0; n < 7; ++n)
      if (glm::distance(m->transform()->position(), desk->PileSlot(n)) < 1e-4f) ++onSlot;
  EXPECT_GE(onSlot, 5);
  Seconds(0.5f);
  for (Money* m : pile) {
    bool found = false;
    for (int n = 0; n < 7; ++n)
      found |= glm::distance(m->transform()->position(), desk->PileSlot(n)) < 1e-4f;
    EXPECT_TRUE(found);
  }
}

TEST_F(DeskTest, PileSlotsFollowTheLayout) {
  Build();
  const glm::vec3 o = kPileStart;
  const glm::vec3 d = desk->moneyDistanceOffset;
  auto at = [&](float w_, float l, float c) { return o + glm::vec3(d.x * w_, d.y * l, -d.z * c); };
  struct Case {
    glm::ivec2 dimension;
    int n;
    glm::vec3 slot;
  } cases[] = {
      {{2, 2}, 0, at(0, 0, 0)},
      {{2, 2}, 1, at(0, 0, 1)},
      {{2, 2}, 2, at(1, 0, 0)},
      {{2, 2}, 3, at(1, 0, 1)},
      {{2, 2}, 4, at(0, 1, 0)},
      {{2, 2}, 9, at(0, 2, 1)},
      // Rows of three, two rows a layer, as the layout rule reads: c = n - r*dy, w = r - l*dx.
      {{3, 2}, 4, at(1, 0, 2)},
      {{3, 2}, 7, at(-1, 1, 3)},
      // A broken layout counts as one slot wide instead of dividing by zero.
      {{0, 0}, 3, at(0, 3, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dimension.x << "x" << c.dimension.y << " #" << c.n);
    desk->dimension = c.dimension;
    const glm::vec3 got = desk->PileSlot(c.n);
    EXPECT_NEAR(glm::distance(got, c.slot), 0, 1e-5f) << got.x << "," << got.y << "," << got.z;
  }
}

TEST_F(DeskTest, ServiceTimeFollowsWhoIsAtTheDesk) {
  Build(false, false, 2);
  WorkerBehaviour* cashier = Worker(Utils::WorkerType::Casier);
  WorkerBehaviour* helper = Worker(Utils::WorkerType::Casier);
  cashier->Data()->maximumUpgrades = 4;
  cashier->Data()->currentUpgrades = 2;
  helper->Data()->maximumUpgrades = 0;  // no level data: no change, no division by zero
  Frames(1);
  PlayerTo(kDesk);
  EXPECT_FLOAT_EQ(desk->customerServiceTime, 3);
  MoveTo(cashier, kDesk);
  Frames(2);
  EXPECT_FLOAT_EQ(desk->customerServiceTime, 2.25f);
  MoveTo(cashier, kAway);
  Frames(2);
  EXPECT_FALSE(desk->casierOnPosition());
  MoveTo(cashier, kDesk);
  MoveTo(helper, kDesk);
  Frames(2);
  EXPECT_NEAR(desk->customerServiceTime, 1.6875f, 1e-5f);
  // The player's entry with a worker present changes nothing.
  PlayerTo(kAway);
  PlayerTo(kDesk);
  EXPECT_NEAR(desk->customerServiceTime, 1.6875f, 1e-5f);
  // One of two workers leaving still leaves one at the desk: customers are served.
  PlayerTo(kAway);
  MoveTo(helper, kAway);
  Frames(2);
  EXPECT_TRUE(desk->casierOnPosition());
  FakeCustomer* c = Queue({{rose, 1}});
  Frames(2);
  EXPECT_GE(c->servedAt, 0);
  MoveTo(cashier, kAway);
  Frames(2);
  EXPECT_FALSE(desk->casierOnPosition());
  PlayerTo(kDesk);
  EXPECT_FLOAT_EQ(desk->customerServiceTime, 3);
}

// ----- collecting -----

TEST_F(DeskTest, ThePileFliesTopFirstOnePerFrameWithAPauseAfterEveryFive) {
  Build();
  for (int i = 0; i < 12; ++i) desk->SpawnMoney(nullptr);
  std::vector<engine::Ref<Money>> pile;
  for (Money* m : w().FindObjectsOfType<Money>())
    if (m != desk->moneyPrefab.Get()) pile.emplace_back(m);
  ASSERT_EQ(pile.size(), 12u);
  // The top of the pile is the last one laid.
  Money* top = nullptr;
  for (auto& m : pile)
    if (glm::distance(m->transform()->position(), desk->PileSlot(11)) < 1e-4f) top = m.Get();
  ASSERT_NE(top, nullptr);

  MoveTo(player, kDesk);
  std::vector<int> leftPerFrame;
  bool topFirst = false;
  for (int i = 0; i < 30; ++i) {
    Frames(1);
    leftPerFrame.push_back(desk->pileCount());
    if (leftPerFrame.back() == 11) topFirst = top->flying();
  }
  EXPECT_TRUE(topFirst);
  // Five leave on five frames, then a pause of 0.05 s (three frames here), then the next five.
  auto firstFrameWith = [&](int n) {
    for (size_t i = 0; i < leftPerFrame.size(); ++i)
      if (leftPerFrame[i] == n) return static_cast<int>(i);
    return -1;
  };
  EXPECT_EQ(firstFrameWith(7) - firstFrameWith(11), 4);
  EXPECT_GE(firstFrameWith(6) - firstFrameWith(7), 2);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(wallet->Money(), 12);
  EXPECT_FALSE(desk->collectingStarted);
}

TEST_F(DeskTest, TheCollectorVolumeSendsThePileOnlyFromOutsideTheDeskZone) {
  Build();
  // Entering with an empty pile starts nothing.
  PlayerTo(kDesk);
  EXPECT_FALSE(desk->collectingStarted);
  for (int i = 0; i < 3; ++i) desk->SpawnMoney(nullptr);
  // A collector volume reaching into the desk zone: the desk, not the volume, decides.
  desk->StartCollecting(player->transform());
  EXPECT_FALSE(desk->collectingStarted);
  PlayerTo(kAway);
  PlayerTo(kCollector);
  Seconds(0.5f);
  EXPECT_EQ(desk->pileCount(), 0);
  EXPECT_FLOAT_EQ(wallet->Money(), 3);

  // Leaving the volume stops a collection under way.
  PlayerTo(kAway);
  for (int i = 0; i < 40; ++i) desk->SpawnMoney(nullptr);
  MoveTo(player, kCollector);
  Frames(4);
  MoveTo(player, kAway);
  Frames(2);
  const int left = desk->pileCount();
  EXPECT_GT(left, 20);
  EXPECT_LT(left, 40);
  Seconds(1);
  EXPECT_EQ(desk->pileCount(), left);
}

TEST_F(DeskTest, APileLeftByACashierWhomNoPlayerEverMetStaysPut) {
  Build();
  WorkerBehaviour* cashier = Worker(Utils::WorkerType::Casier);
  Frames(1);
  MoveTo(cashier, kDesk);
  Frames(2);
  FakeCustomer* c = Queue({{rose, 1}});
  FakeCustomer* waiting = Queue({{rose, 1}});
  Frames(2);
  ASSERT_GE(c->servedAt, 0);
  // The cashier leaves mid-service: the routine ends by sending the pile to a player who
  // never came to the desk, so it stays.
  MoveTo(cashier, kAway);
  Until([&] { return c->exitAt >= 0; });
  Seconds(1);
  EXPECT_EQ(desk->pileCount(), 2);
  EXPECT_FALSE(desk->serving());
  EXPECT_EQ(waiting->servedAt, -1);
  PlayerTo(kDesk);
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(wallet->Money(), 2);
}

// ----- wrapping -----

TEST_F(DeskTest, WrappingFourGoodsWithoutABoxTakesSixPointTwoSeconds) {
  Build(true);
  FakeCustomer* first = Queue({{rose, 2}, {tulip, 1}, {teddy, 1}});
  FakeCustomer* second = Queue({{rose, 1}});
  std::vector<engine::Ref<CollectableObject>> goods = first->hands;
  PlayerTo(kDesk);
  const float start = first->servedAt;
  ASSERT_GE(start, 0);
  Until([&] { return second->servedAt >= 0; });
  // p = |3 - 0.35| / 2 = 1.325; then 0.35, four goods at p / 4 each, 0.2, and 3 s of service.
  EXPECT_NEAR(first->toCassaAt - start, 1.325f + 0.35f + 4 * 0.33125f + 0.2f, 3 * kFrame);
  EXPECT_NEAR(second->servedAt - start, 6.2f, 3 * kFrame);
  EXPECT_EQ(first->calls, (std::vector<std::string>{"fill", "bouquet", "toCassa", "stopFill"}));
  ASSERT_TRUE(first->bouquet);
  // The teddy stays in the customer's hands; the flowers sit in the bouquet's slots, last first.
  EXPECT_EQ(goods[3]->transform()->parent(), first->transform());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    engine::Transform* slot =
        first->bouquet->bouquetPositions[static_cast<size_t>(2 - i + 1)].Get();
    EXPECT_EQ(goods[static_cast<size_t>(i)]->transform()->parent(), slot);
    EXPECT_FLOAT_EQ(goods[static_cast<size_t>(i)]->transform()->localScale().x, 75);
  }
  EXPECT_EQ(desk->pileCount(), 0);  // the wrapping desk takes no money
  EXPECT_EQ(engine::SaveStore::Main().HasKey(desk->moneySavekey), false);
}

TEST_F(DeskTest, ABoxedBouquetTakesEverythingAndClosesItsLidAlongTheCurve) {
  Build(true, true);
  std::vector<WantedResource> big = {{rose, 8}, {teddy, 1}};
  FakeCustomer* c = Queue(big);
  std::vector<engine::Ref<CollectableObject>> goods = c->hands;
  PlayerTo(kDesk);
  const float start = c->servedAt;
  Until([&] { return c->toCassaAt >= 0; });
  // p = 1.325, 0.35, nine goods at p / 9, 0.2 and 0.5 for the lid.
  // Each of the 13 waits ends on a frame.
  EXPECT_NEAR(c->toCassaAt - start, 1.325f * 2 + 0.35f + 0.2f + 0.5f, 13 * kFrame);
  ASSERT_TRUE(c->bouquet);
  Frames(3);
  Bouquet* b = c->bouquet.Get();
  // In a box everything goes in, scale kept; the seventh good on shares the last slot.
  EXPECT_EQ(goods[8]->transform()->parent(), b->bouquetPositions[0].Get());
  EXPECT_EQ(goods[0]->transform()->parent(), b->bouquetPositions[6].Get());
  EXPECT_EQ(goods[1]->transform()->parent(), b->bouquetPositions[6].Get());
  EXPECT_FLOAT_EQ(goods[0]->transform()->localScale().x, 1);
  // Closed: x and z as moved, height from the curve's end over the starting height.
  const glm::vec3 lid = b->boxUpPart->localPosition();
  EXPECT_NEAR(lid.x, 0, 1e-4f);
  EXPECT_NEAR(lid.y, 0.1f, 0.02f);
  EXPECT_FLOAT_EQ(b->progress(), 0);
}

// ----- the pile across restarts -----

TEST_F(DeskTest, ThePileCountIsStoredAsItChangesAndRebuiltAtStart) {
  Build();
  for (int i = 0; i < 5; ++i) desk->SpawnMoney(nullptr);
  Frames(1);
  // In the store by the end of the frame: a kill now loses nothing.
  EXPECT_EQ(engine::SaveStore::Main().GetInt(CassaObject::kDefaultMoneySavekey), 5);
  w().BroadcastQuit();

  NewWorld();
  Build();
  EXPECT_EQ(desk->pileCount(), 5);
  int onSlots = 0;
  for (Money* m : w().FindObjectsOfType<Money>())
    for (int n = 0; n < 5; ++n)
      if (glm::distance(m->transform()->position(), desk->PileSlot(n)) < 1e-4f) ++onSlots;
  EXPECT_EQ(onSlots, 5);

  // A damaged count rebuilds within bounds, with a warning naming the key.
  for (int stored : {-4, 2000000000}) {
    SCOPED_TRACE(stored);
    engine::SaveStore::Main().SetInt(CassaObject::kDefaultMoneySavekey, stored);
    NewWorld();
    test::LogCapture log;
    Build();
    EXPECT_EQ(desk->pileCount(), stored < 0 ? 0 : CassaObject::kMaxRestoredPile);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "MONEY_QUEUE_COUNT"), 1);
  }
}

}  // namespace
