#include "engine/nav/NavAgent.h"
#include "engine/routine/Routine.h"
#include "game/shop/CustomerWatch.h"
#include "tests/support/CustomerFixture.h"

namespace {

class CustomerWatchTest : public test::CustomerFixture {};

// One customer queues at the desk, another waits at an empty vitrine: after five minutes
// both are waiting, not stuck; after a quarter of an hour the empty vitrine's customer is
// stuck (its good no longer comes); once the first is paid and gone, the shop holds exactly
// the customers it made and has not lost.
TEST_F(CustomerWatchTest, TellsQueuingFromStuckAndCountsEveryCustomerMade) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 1);
  ObjectVitrine* tulips = Stocked("tulips", {5, 0, 5}, tulip, 0);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({roses, tulips, cassa});
  shop->magazineName = "Corner Shop";
  CustomerWatch& watch = w().System<CustomerWatch>();
  Customer* queuing = Walker({0, 0, -8}, Order({{rose, 1}}));
  Customer* waiting = Walker({2, 0, -8}, Order({{tulip, 1}}));
  shop->customersCreated = 2;  // as the generator counts them
  ASSERT_TRUE(Until([&] { return Queued(queuing); }));

  CustomerWatch::Account early = watch.Report(w());
  EXPECT_EQ(early.inShops, 2);
  EXPECT_EQ(early.queued, 1);
  EXPECT_EQ(early.stuck, 0);
  EXPECT_EQ(early.unaccounted, 0);

  Seconds(CustomerWatch::kStuckAfter + 2 * CustomerWatch::kLookEvery);
  CustomerWatch::Account waited = watch.Report(w());
  EXPECT_EQ(waited.queued, 1) << "a customer in line waits as long as it takes";
  EXPECT_EQ(waited.taking, 1);
  EXPECT_EQ(waited.waitingForStock, 1);
  EXPECT_EQ(waited.stuck, 0) << "minutes at an empty vitrine: waiting for the good";
  EXPECT_GE(waited.longestStockWaitSeconds, CustomerWatch::kStuckAfter);

  Seconds(CustomerWatch::kStockWaitLimit - CustomerWatch::kStuckAfter);
  CustomerWatch::Account late = watch.Report(w());
  EXPECT_EQ(late.queued, 1);
  EXPECT_EQ(late.stuck, 1) << "a quarter of an hour at an empty vitrine";
  EXPECT_GE(late.longestStillSeconds, CustomerWatch::kStockWaitLimit);
  EXPECT_GE(late.longestQueuedSeconds, CustomerWatch::kStockWaitLimit);
  // The account names it: where it stands, what it waits for, and at which station.
  ASSERT_EQ(late.stuckList.size(), 1u);
  const CustomerWatch::Stuck& stuck = late.stuckList[0];
  EXPECT_EQ(stuck.state, Utils::CustomerState::TakeProducts);
  EXPECT_EQ(stuck.shop, "Corner Shop");
  EXPECT_EQ(stuck.wants, "1 " + tulip->name());
  EXPECT_EQ(stuck.target, "shop/tulips");
  EXPECT_EQ(stuck.nearest, "shop/tulips");
  EXPECT_EQ(stuck.nearestCount, 0);
  EXPECT_LT(stuck.nearestDistance, 3);
  EXPECT_LT(glm::distance(stuck.at, waiting->transform()->position()), 0.1f);
  EXPECT_GE(stuck.stillSeconds, CustomerWatch::kStockWaitLimit);

  engine::Ref<Customer> alive(queuing);
  engine::StartRoutine(queuing, queuing->CheckCustomerExitState());  // paid at the desk
  ASSERT_TRUE(Until([&] { return !alive; }));
  Frames(1);
  CustomerWatch::Account after = watch.Report(w());
  EXPECT_EQ(after.inShops, 1);
  EXPECT_EQ(after.queued, 0);
  EXPECT_EQ(after.unaccounted, 0) << "one gone, one in the shop";
  EXPECT_TRUE(waiting->state() == Utils::CustomerState::TakeProducts);
}

// A customer held on its way (here its agent pinned where it stands) is stuck after five
// minutes, though the vitrine it walks to is stocked.
TEST_F(CustomerWatchTest, ACustomerHeldOnItsWayIsStuckAfterFiveMinutes) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 3);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({roses, cassa});
  CustomerWatch& watch = w().System<CustomerWatch>();
  Customer* held = Walker({0, 0, -8}, Order({{rose, 1}}));
  Seconds(1);
  held->gameObject()->GetComponent<engine::NavAgent>()->SetCanMove(false);
  Seconds(CustomerWatch::kStuckAfter + 2 * CustomerWatch::kLookEvery);
  const CustomerWatch::Account a = watch.Report(w());
  EXPECT_EQ(a.waitingForStock, 0);
  EXPECT_EQ(a.stuck, 1);
  ASSERT_EQ(a.stuckList.size(), 1u);
  EXPECT_EQ(a.stuckList[0].state, Utils::CustomerState::GoToTarget);
}

// A shop full of stuck customers names only the longest still of them, longest first.
TEST_F(CustomerWatchTest, NamesABoundedListOfTheStuckLongestStillFirst) {
  ObjectVitrine* tulips = Stocked("tulips", {0, 0, 6}, tulip, 0);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({tulips, cassa});
  CustomerWatch& watch = w().System<CustomerWatch>();
  const int crowd = static_cast<int>(CustomerWatch::kListedStuck) + 2;
  for (int i = 0; i < crowd; ++i) {
    Walker({-9.0f + static_cast<float>(i), 0, -8}, Order({{tulip, 1}}));
    Seconds(static_cast<float>(CustomerWatch::kLookEvery));  // each arrives a look later
  }
  Seconds(CustomerWatch::kStockWaitLimit + 2 * CustomerWatch::kLookEvery);
  const CustomerWatch::Account a = watch.Report(w());
  EXPECT_EQ(a.stuck, crowd);
  ASSERT_EQ(a.stuckList.size(), CustomerWatch::kListedStuck);
  for (size_t i = 1; i < a.stuckList.size(); ++i)
    EXPECT_GE(a.stuckList[i - 1].stillSeconds, a.stuckList[i].stillSeconds);
  EXPECT_DOUBLE_EQ(a.stuckList.front().stillSeconds, a.longestStillSeconds);
}

}  // namespace
