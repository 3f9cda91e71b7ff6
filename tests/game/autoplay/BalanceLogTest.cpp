#include <map>

#include "game/autoplay/BalanceLog.h"
#include "game/shop/Progress.h"
#include "tests/support/ShopFixture.h"

namespace {

using BalanceLogTest = test::ShopFixture;

// Days of autoplay: the money curve stays within its bound and still runs from the start
// to the last few samples, in order, each sample the wallet of its moment.
TEST_F(BalanceLogTest, TheMoneyCurveOfALongRunStaysBoundedAndWhole) {
  MoneyManager* wallet = Wallet();
  MagazineObjects* station = Station<MagazineObjects>("s", {0, 0, 0}, 1, 5);
  w().AssignId(station->gameObject(), 100);
  auto* g = w().CreateObject("progress");
  w().BeginBatch();
  g->AddComponent<Progress>()->Steps = {{{station}}};
  w().EndBatch();
  Registry({Rec(station, false)});
  Frames(1);

  BalanceLog log;
  // The wallet gains a unit every frame; the run lasts long enough for more than twice as
  // many samples as the curve holds. What the wallet held at each look is kept here.
  std::map<double, float> held;
  const double t0 = w().time().time;
  const double until = t0 + 2.2 * BalanceLog::kMaxMoneySamples * BalanceLog::kMoneyEvery;
  while (w().time().time < until) {
    held[w().time().time] = wallet->Money();
    log.Observe(w());
    wallet->AddMoney(1);
    world->Frame(static_cast<float>(BalanceLog::kMoneyEvery));
  }
  const auto& money = log.money();
  EXPECT_LE(money.size(), BalanceLog::kMaxMoneySamples);
  EXPECT_GE(money.size(), BalanceLog::kMaxMoneySamples / 4);
  ASSERT_FALSE(money.empty());
  EXPECT_NEAR(money.front().time, t0, 0.5) << "the curve still starts at the start";
  EXPECT_GT(money.back().time, until - 8 * BalanceLog::kMoneyEvery) << "and reaches the end";
  for (size_t i = 0; i < money.size(); ++i) {
    if (i > 0) {
      ASSERT_GT(money[i].time, money[i - 1].time);
    }
    auto it = held.find(money[i].time);
    ASSERT_NE(it, held.end()) << "sample " << i << " at a moment the wallet was looked at";
    ASSERT_EQ(money[i].money, it->second) << "sample " << i;
  }
}

}  // namespace
