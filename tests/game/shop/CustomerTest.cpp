/*
 * Drives customers through whole shop visits and checks where they stand, what they hold and how
 * they leave. Each test stocks vitrines, places a desk, opens the shop with them and only then
 * makes customers, which walk, take and queue by themselves while the test lets time pass. The
 * test plays the desk's part by calling Pay or GoToCassa, so a queued customer stays in line until
 * then. A customer is destroyed at the end of its visit, so its departure is read from a Ref, the
 * shop's totals and the removal counters.
 */
#include "engine/routine/Routine.h"
#include "game/ui/MainInfoUI.h"
#include "tests/support/CustomerFixture.h"

namespace {

using Utils::CustomerState;

class CustomerTest : public test::CustomerFixture {
 protected:
  static constexpr glm::vec3 kSpawn{0, 0, -8};
  // The desk's side of a sale: payment done, the customer walks out.
  static void Pay(Customer* c) { engine::StartRoutine(c, c->CheckCustomerExitState()); }
  // Returns the index of a new counter in removals, 0 for the first call. The handler holds its
  // own shared_ptr to the counter, so the count can still be read after the customer, and its
  // event with it, is gone.
  int Removals(Customer* c) {
    auto count = std::make_shared<int>(0);
    c->CustomerRemoveEvent.Add([count](Customer*, MagazineManager*) { ++*count; });
    removals.push_back(count);
    return static_cast<int>(removals.size()) - 1;
  }
  std::vector<std::shared_ptr<int>> removals;
};

TEST_F(CustomerTest, TakesEachLineOnePerCheckThenQueuesAtTheCashDeskAndLeavesOncePaid) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 5);
  ObjectVitrine* tulips = Stocked("tulips", {5, 0, 5}, tulip, 2);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({roses, tulips, cassa});
  Customer* c = Walker(kSpawn, Order({{rose, 3}, {tulip, 1}}));
  const int removed = Removals(c);
  // Turns false once the customer is destroyed, which the raw pointer c cannot show.
  engine::Ref<Customer> alive(c);

  // Takes at the rose vitrine one unit per check, 0.2 s apart, while standing there.
  std::vector<double> takes;
  int last = 0;
  // The predicate also records: whenever the count differs from last it stores the time and checks
  // that the customer stands at the roses. Units arriving singly thus leave three stamps when the
  // wait ends.
  ASSERT_TRUE(Until([&] {
    if (c->CurrentItemsCount != last) {
      last = c->CurrentItemsCount;
      takes.push_back(w().time().time);
      EXPECT_LT(Flat(c->transform()->position(), roses->transform()->position()), 1.0f);
    }
    return last == 3;
  }));
  // Only the gaps between takes are compared, since the first stamp depends on how long the walk
  // took.
  EXPECT_NEAR(takes[1] - takes[0], 0.2, 0.03);
  EXPECT_NEAR(takes[2] - takes[1], 0.2, 0.03);
  EXPECT_EQ(roses->currentCount(), 2);
  EXPECT_EQ(c->CustomerOrder()[0].currentCount, 3);

  // One more check finds the line complete; then the tulip, then the desk.
  ASSERT_TRUE(Until([&] { return c->CurrentItemsCount == 4; }));
  EXPECT_TRUE(c->CustomerOrder()[0].orderCompleted);
  EXPECT_LT(Flat(c->transform()->position(), tulips->transform()->position()), 1.0f);
  ASSERT_TRUE(Until([&] { return Queued(c); }));
  EXPECT_EQ(cassa->queueLength(), 1);
  EXPECT_LT(Flat(c->transform()->position(), cassa->customerTarget->position()), 0.6f);
  EXPECT_EQ(c->orderedObjects().size(), 4u);
  for (auto& item : c->orderedObjects())
    EXPECT_EQ(item->transform()->parent(), c->resourcesHolder.Get()) << "held in its hands";
  EXPECT_TRUE(c->customerAnimator->GetBool("ObjectsInHands"));
  EXPECT_FALSE(c->customerAnimator->GetBool("Movement"));

  // Queued, it waits for the desk for as long as it takes.
  Seconds(3);
  // The state is already GoToExit while the customer still stands in line, so the state alone does
  // not tell that it is leaving; the removal counter at 0 does.
  EXPECT_EQ(c->state(), CustomerState::GoToExit);
  EXPECT_EQ(*removals[removed], 0);

  // The good and the exit point are fetched before paying, because the customer they are read from
  // is destroyed on leaving.
  engine::Ref<CollectableObject> held(c->orderedObjects()[0].Get());
  const glm::vec3 exit = c->exitPoint();
  // With kSpawn at (0, 0, -8) the exit is (-3, 0, -8), three units to the side of where it came
  // in.
  EXPECT_NEAR(glm::distance(exit, kSpawn - glm::vec3(3, 0, 0)), 0, 0.01f);
  Pay(c);
  ASSERT_TRUE(Until([&] { return !alive; }));
  EXPECT_EQ(*removals[removed], 1);
  EXPECT_FALSE(held) << "the goods it held go with it";
  EXPECT_EQ(shop->customersServed, 1);
  EXPECT_EQ(shop->customersGone, 1);
  EXPECT_FALSE(cassa->customerTarget->gameObject()->GetComponent<CustomerQueueLine>()->Contains(c));
}

TEST_F(CustomerTest, AnEmptyVitrineKeepsItWaitingUntilRefilled) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 1);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({roses, cassa});
  Customer* c = Walker(kSpawn, Order({{rose, 3}}));
  ASSERT_TRUE(Until([&] { return c->CurrentItemsCount == 1; }));
  // At one check every 0.2 s this is about twenty checks, so an unchanged count means it is really
  // waiting and not just between two takes.
  Seconds(4);
  EXPECT_EQ(c->state(), CustomerState::TakeProducts);
  EXPECT_EQ(c->CurrentItemsCount, 1);

  // Two roses are exactly what the order of three still lacks after the first.
  roses->Initialize(true, false, 0, 2);  // two roses put back
  Frames(1);
  ASSERT_TRUE(Until([&] { return c->CurrentItemsCount == 3; }, 1));
  ASSERT_TRUE(Until([&] { return Queued(c); }));
}

TEST_F(CustomerTest, AWrappingCustomerQueuesAtTheWrappingDeskFirstThenAtTheCashDesk) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 5);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  CassaObject* wrap = Desk("wrap", {-5, 0, -2}, true);
  Open({roses, cassa, wrap});
  ASSERT_EQ(shop->Wrapper(), wrap);
  // Builds the order bubble by hand, with one image per kind of desk, before the customer is made.
  // The checks below read both images through c->ui().
  engine::GameObject* canvas = w().CreateObject("bubbles");
  auto* info = canvas->AddComponent<MainInfoUI>();
  auto* bubble = w().CreateObject("bubble", canvas->transform());
  auto* t = bubble->AddComponent<TargetOrderUI>();
  t->cassaImage = w().CreateObject("cassa", bubble->transform());
  t->wrappImage = w().CreateObject("wrap", bubble->transform());
  info->orderPrefab = t;

  Customer* c = Walker(kSpawn, Order({{rose, 3}}), true);
  ASSERT_TRUE(Until([&] { return Queued(c); }));
  EXPECT_EQ(wrap->queueLength(), 1);
  EXPECT_EQ(cassa->queueLength(), 0);
  EXPECT_TRUE(c->ui()->wrappImage->activeSelf());
  EXPECT_FALSE(c->ui()->cassaImage->activeSelf());

  // Stands in for the wrapping desk, which makes this call when the bouquet is done. The state
  // turns to Wrapping and the bubble switches to the cash desk at once, before the customer has
  // walked there.
  c->GoToCassa();
  EXPECT_EQ(c->state(), CustomerState::Wrapping);
  EXPECT_TRUE(c->ui()->cassaImage->activeSelf());
  EXPECT_FALSE(c->ui()->wrappImage->activeSelf());
  ASSERT_TRUE(Until([&] { return Queued(c); }));
  EXPECT_EQ(cassa->queueLength(), 1);
  EXPECT_LT(Flat(c->transform()->position(), cassa->customerTarget->position()), 0.6f);
}

TEST_F(CustomerTest, QueuedCustomersStandInALineInArrivalOrderAndMoveUp) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 8);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({roses, cassa});
  std::vector<Customer*> cs;
  // Staggered starts, in time and along x, let the customers reach the desk in the order of cs, so
  // the index in cs is also the expected place in line.
  for (int i = 0; i < 4; ++i) {
    cs.push_back(Walker(kSpawn + glm::vec3(i, 0, 0), Order({{rose, 1}})));
    Seconds(0.7f);
  }
  ASSERT_TRUE(Until([&] {
    for (Customer* c : cs)
      if (!Queued(c)) return false;
    return true;
  }));
  Seconds(3);  // time to walk to their places
  CustomerQueueLine* line = cs[0]->line();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->size(), 4);
  EXPECT_EQ(cassa->queueLength(), 4);
  // Each customer must be near its own spot and more than 0.6 from those before it, which makes
  // six pairs for four customers.
  for (size_t i = 0; i < cs.size(); ++i) {
    EXPECT_LT(Flat(cs[i]->transform()->position(), line->SpotOf(cs[i])), 0.3f) << i;
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(Flat(cs[i]->transform()->position(), cs[j]->transform()->position()), 0.6f)
          << i << " inside " << j;
  }
  // The head of the line stands on the desk's customer place itself; the others line up from
  // there.
  EXPECT_LT(Flat(line->SpotOf(cs[0]), cassa->customerTarget->position()), 0.01f);

  // The first pays and goes; one is destroyed in the middle; the rest move up.
  Pay(cs[0]);
  // Covers both ways out of the line, walking off and being destroyed. Of places 0 to 3 only 1 and
  // 3 remain, so cs[1] moves up one place to spot 0 and cs[3] two places to spot 1.
  w().Destroy(cs[2]->gameObject());
  Seconds(3);
  EXPECT_EQ(line->size(), 2);
  EXPECT_LT(Flat(cs[1]->transform()->position(), line->Spot(0)), 0.3f);
  EXPECT_LT(Flat(cs[3]->transform()->position(), line->Spot(1)), 0.3f);
}

TEST_F(CustomerTest, AVitrineClosedOnTheWaySendsItToAnotherOfTheGood) {
  ObjectVitrine* first = Stocked("first", {-5, 0, 4}, rose, 4);
  ObjectVitrine* second = Stocked("second", {5, 0, 6}, rose, 4);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({first, second, cassa});
  Customer* c = Walker(kSpawn, Order({{rose, 2}}));
  // Long enough to set out but not to arrive: the first vitrine is 13 units from the spawn point.
  Seconds(0.5f);
  first->Initialize(false, true, 0, 0);  // closed (a reset) while it walks there
  ASSERT_TRUE(Until([&] { return c->CurrentItemsCount == 2; }));
  // Four less two: both roses came from the second vitrine.
  EXPECT_EQ(second->currentCount(), 2);
  EXPECT_LT(Flat(c->transform()->position(), second->transform()->position()), 1.0f);
  ASSERT_TRUE(Until([&] { return Queued(c); }));
}

TEST_F(CustomerTest, AGoodNoLongerOfferedIsGivenUpAndPaysOnlyWhatItTook) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 1);
  ObjectVitrine* tulips = Stocked("tulips", {5, 0, 5}, tulip, 2);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({roses, tulips, cassa});
  Customer* c = Walker(kSpawn, Order({{rose, 2}, {tulip, 1}}));
  // With one rose in stock and two wanted, the customer now holds one and waits for another, so
  // the closing hits a half-filled line.
  ASSERT_TRUE(Until([&] { return c->CurrentItemsCount == 1; }));
  roses->Initialize(false, true, 0, 0);  // the rose vitrine closes while it waits there
  ASSERT_TRUE(Until([&] { return Queued(c); }));
  EXPECT_EQ(c->CurrentItemsCount, 2);
  // The wanted count itself drops from 2 to 1, so whoever reads CustomerOrder() afterwards finds
  // only goods the customer holds.
  EXPECT_EQ(c->CustomerOrder()[0].count, 1) << "the rose it took, not the two it wanted";
  EXPECT_EQ(c->CustomerOrder()[1].count, 1);
  EXPECT_EQ(cassa->queueLength(), 1);
}

TEST_F(CustomerTest, WithNothingTakenAndNothingOfferedItWalksOutWithoutQueueing) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 0);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({roses, cassa});
  Customer* c = Walker(kSpawn, Order({{rose, 2}}));
  const int removed = Removals(c);
  engine::Ref<Customer> alive(c);
  Seconds(1);
  // Closes the only vitrine with roses while the customer is still empty-handed, which leaves it
  // nothing to fetch and nothing to pay for.
  roses->Initialize(false, true, 0, 0);
  ASSERT_TRUE(Until([&] { return !alive; }));
  EXPECT_EQ(*removals[removed], 1);
  EXPECT_EQ(cassa->queueLength(), 0);
  // The two totals differ on purpose: a paying customer raises both, while one that leaves without
  // buying raises only customersGone.
  EXPECT_EQ(shop->customersServed, 0);
  EXPECT_EQ(shop->customersGone, 1);
}

TEST_F(CustomerTest, TheRemoveEventIsRaisedExactlyOnce) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 8);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({roses, cassa});

  // Paid twice (a desk asking again): one walk out, one event.
  Customer* paid = Walker(kSpawn, Order({{rose, 1}}));
  const int a = Removals(paid);
  engine::Ref<Customer> paidAlive(paid);
  ASSERT_TRUE(Until([&] { return Queued(paid); }));
  Pay(paid);
  Pay(paid);
  ASSERT_TRUE(Until([&] { return !paidAlive; }));
  // The extra second gives a second exit routine time to raise the event again, which the count
  // below would show.
  Seconds(1);
  EXPECT_EQ(*removals[a], 1);

  // Destroyed before it reached the exit: its place is freed all the same, once.
  Customer* gone = Walker(kSpawn, Order({{rose, 1}}));
  const int b = Removals(gone);
  // One second in, the customer is still inside the shop, so the event must come from its
  // destruction and not from reaching the exit.
  Seconds(1);
  w().Destroy(gone->gameObject());
  Seconds(1);
  EXPECT_EQ(*removals[b], 1);
  // One paid and one destroyed: the shop counts both as gone.
  EXPECT_EQ(shop->customersGone, 2);
}

TEST_F(CustomerTest, ServiceFillRunsUntilFullAndStopResetsIt) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 8);
  Open({roses, Desk("cassa", {5, 0, -2})});
  Customer* c = Walker(kSpawn, Order({{rose, 1}}));
  auto* canvas = w().CreateObject("canvas");
  c->progressImage = w().CreateObject("fill", canvas->transform())->AddComponent<engine::Image>();
  c->progressImage->fillAmount = 0;
  // The first step is applied within the call itself, so the image shows 0.25 before any frame has
  // run.
  c->FillProgress(0.25f);
  EXPECT_FLOAT_EQ(c->progressImage->fillAmount, 0.25f);
  Frames(1);
  EXPECT_FLOAT_EQ(c->progressImage->fillAmount, 0.5f) << "a step per frame";
  // From 0.5, two frames reach 1; the other three must not push the fill beyond it.
  Frames(5);
  EXPECT_FLOAT_EQ(c->progressImage->fillAmount, 1);
  c->StopFillProgress();
  EXPECT_FLOAT_EQ(c->progressImage->fillAmount, 0);
  // Frames after the stop show that no step is added to the reset image.
  Frames(2);
  EXPECT_FLOAT_EQ(c->progressImage->fillAmount, 0);
}

}  // namespace
