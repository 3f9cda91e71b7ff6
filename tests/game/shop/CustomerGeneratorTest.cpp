/*
 * Checks how customers are generated for a shop: which table entry applies, what an order holds,
 * and when and where a customer appears. Generator builds a customer template, a fabrique and a
 * generator on a bare scene. Some tests then call the lookup and order functions directly, while
 * others open a shop and either let time run or trigger single passes with GenerateCustomerTest.
 * Order sizes are random, so tests either give a range with equal ends or draw many times.
 */
#include <set>

#include "game/shop/CustomerGenerationFabrique.h"
#include "game/shop/CustomerGenerator.h"
#include "game/staff/ManagersSpawner.h"
#include "tests/support/BoostFixture.h"
#include "game/ui/Tutorial.h"
#include "tests/support/CustomerFixture.h"

namespace {

using Settings = CustomerGenerator::CustomerGenerationSettings;

// The first number is how many vitrines the entry needs, the second its customer cap; from and to
// bound the units in an order, both included.
Settings Entry(int vitrines, int cap, int from, int to) {
  Settings s(vitrines, cap);
  s.wantedProductsCountRange = {from, to};
  return s;
}

// Counts units and not lines, as several units of one good share a line.
int Units(const std::vector<WantedResource>& order) {
  int n = 0;
  for (auto& l : order) n += l.count;
  return n;
}

class CustomerGeneratorTest : public test::CustomerFixture {
 protected:
  // The generator and its fabrique on one object, with a customer template that walks.
  CustomerGenerator* Generator(std::vector<Settings> table) {
    auto* tmpl = w().CreateObject("customerTemplate");
    tmpl->AddComponent<engine::NavAgent>();
    auto* body = w().CreateObject("body", tmpl->transform())->AddComponent<engine::MeshRenderer>();
    auto* c = tmpl->AddComponent<Customer>();
    c->customerBodyRenderer = body;
    c->headObjectHolder = w().CreateObject("head", tmpl->transform())->transform();
    c->resourcesHolder = w().CreateObject("hands", tmpl->transform())->transform();
    // The inactive template stays out of Customers(), so the tests can start from a count of 0.
    tmpl->SetActive(false);
    auto* g = w().CreateObject("generator");
    auto* fabrique = g->AddComponent<CustomerGenerationFabrique>();
    fabrique->customerPrefab = c;
    // One colour and one head leave nothing to chance, so a test can compare a customer's looks
    // exactly.
    fabrique->customerBodyMaterialColor = {engine::Color(0.2f, 0.4f, 0.9f, 1)};
    auto* head = w().CreateObject("round", g->transform());
    head->SetActive(false);
    fabrique->customerHead = {head};
    auto* gen = g->AddComponent<CustomerGenerator>();
    gen->generationSettings = std::move(table);
    return gen;
  }
  std::vector<Customer*> Customers() { return w().FindObjectsOfType<Customer>(); }
};

// The whole table is walked in its given order and the last entry whose vitrine number is reached
// wins, even if an earlier one asks for more. With entries for 3 and then 1 and five vitrines,
// both are reached and the second gives a cap of 2. If none is reached, or the table is empty, the
// cap is 0.
TEST_F(CustomerGeneratorTest, TableLookupKeepsTheLastEntryReachedInAuthoredOrder) {
  CustomerGenerator* gen = Generator({});
  struct Case {
    std::vector<Settings> table;
    int vitrines;
    int cap;
  } cases[] = {
      {{Entry(1, 2, 1, 1), Entry(3, 4, 1, 1)}, 0, 0},
      {{Entry(1, 2, 1, 1), Entry(3, 4, 1, 1)}, 2, 2},
      {{Entry(1, 2, 1, 1), Entry(3, 4, 1, 1)}, 3, 4},
      {{Entry(1, 2, 1, 1), Entry(3, 4, 1, 1)}, 9, 4},
      {{Entry(3, 4, 1, 1), Entry(1, 2, 1, 1)}, 5, 2},
      {{}, 5, 0},
  };
  for (const Case& c : cases) {
    gen->generationSettings = c.table;
    EXPECT_EQ(gen->GetGenerationSettings(c.vitrines).maxCustomers, c.cap) << c.vitrines;
  }
}

TEST_F(CustomerGeneratorTest, OrdersDrawWithinTheRangeAndNeverTwoTeddies) {
  CustomerGenerator* gen = Generator({});
  ObjectSettings* teddy = Good("teddy");
  teddy->type = Utils::ObjectType::Teddy;
  gen->_availableResources = {rose, tulip, teddy};
  std::set<int> sizes;
  bool repeated = false;
  // 400 draws over four sizes make it practically certain that each size and at least one repeated
  // good turn up.
  for (int i = 0; i < 400; ++i) {
    auto order = gen->GenerateWantedProductList(Entry(1, 5, 2, 5), false, false);
    sizes.insert(Units(order));
    for (auto& l : order) {
      if (l.type == teddy) {
        EXPECT_EQ(l.count, 1);
      }
      repeated |= l.count > 1;
      EXPECT_EQ(l.currentCount, 0);
    }
    // The insert fails on a good already seen, which would mean the same good was split over two
    // lines.
    std::set<ObjectSettings*> goods;
    for (auto& l : order) EXPECT_TRUE(goods.insert(l.type).second) << "one line per good";
  }
  EXPECT_EQ(sizes, (std::set<int>{2, 3, 4, 5})) << "both ends included";
  EXPECT_TRUE(repeated) << "other goods repeat on one line";

  // Only teddies: the order ends at one instead of drawing for ever.
  gen->_availableResources = {teddy, teddy};
  // Three units are asked for, but a second teddy is not allowed, so generation has to give up at
  // one.
  auto order = gen->GenerateWantedProductList(Entry(1, 5, 3, 3), false, false);
  ASSERT_EQ(order.size(), 1u);
  EXPECT_EQ(order[0].count, 1);

  // The tutorial's first customer wants exactly two.
  gen->_availableResources = {rose};
  // The range of 4 to 6 lies wholly above 2, so a result of 2 can only come from the tutorial
  // rule.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(Units(gen->GenerateWantedProductList(Entry(1, 5, 4, 6), false, true)), 2);
}

// The chance itself is read and not its random outcome, so one call per case is enough. It turns
// from 0 to 0.05 between 2 and 3 units, and only with a wrapping desk; 6 units raise it no
// further.
TEST_F(CustomerGeneratorTest, WrappingOnlyWithAWrappingDeskAndLargeEnoughOrders) {
  CustomerGenerator* gen = Generator({});
  gen->_availableResources = {rose};
  struct Case {
    bool wrapDesk;
    int units;
    float chance;
  } cases[] = {{false, 5, 0}, {true, 2, 0}, {true, 3, 0.05f}, {true, 6, 0.05f}};
  for (const Case& c : cases) {
    gen->GenerateWantedProductList(Entry(1, 5, c.units, c.units), c.wrapDesk, false);
    EXPECT_FLOAT_EQ(gen->drawnWrappingChance(), c.chance) << c.units;
  }
}

TEST_F(CustomerGeneratorTest, MakesCustomersUpToTheCapAndAnotherWhenOneLeaves) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 8);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  Open({roses, cassa});
  auto* spawn = w().CreateObject("spawn");
  spawn->transform()->SetPosition({0, 0, -8});
  shop->generationSpawnPoints = {spawn->transform()};
  CustomerGenerator* gen = Generator({Entry(1, 2, 1, 1)});
  gen->spawnDelay = 1;
  Frames(1);

  Seconds(0.9f);
  EXPECT_EQ(Customers().size(), 0u) << "the first pass waits one delay too";
  Seconds(0.2f);
  ASSERT_EQ(Customers().size(), 1u);
  Customer* first = Customers()[0];
  // The exit point lies 3 units along negative x from the spawn point at (0, 0, -8), so it shows
  // where the customer was placed.
  EXPECT_LT(Flat(first->exitPoint(), {-3, 0, -8}), 0.01f) << "placed at the spawn point";
  EXPECT_EQ(first->customerBodyRenderer->GetColor(), engine::Color(0.2f, 0.4f, 0.9f, 1));
  EXPECT_EQ(first->headObjectHolder->children().size(), 1u);
  EXPECT_TRUE(first->headObjectHolder->children()[0]->gameObject()->activeSelf());
  EXPECT_FALSE(first->_wantWrapping) << "no wrapping desk";
  Seconds(3);
  EXPECT_EQ(Customers().size(), 2u) << "capped at 2";
  EXPECT_EQ(shop->wisitorsCount, 2);

  w().Destroy(first->gameObject());
  Frames(1);
  // The leaving customer frees a place within a frame, yet the replacement still waits out the
  // delay. customersCreated is a running total and so reaches 3 while only two are present.
  EXPECT_EQ(shop->wisitorsCount, 1);
  Seconds(1.1f);
  EXPECT_EQ(shop->wisitorsCount, 2);
  EXPECT_EQ(shop->customersCreated, 3);

  // A double-customers boost doubles the cap and the pace.
  test::RunBoost(w(), Utils::ManagerType::DoubleCustomers, 2);
  Seconds(1.1f);  // the wait begun before the boost ends first
  const int before = shop->wisitorsCount;
  // The boost halves the 1 s delay to 0.5 s, so this step has room for one new customer. The cap
  // of 2 becomes 4.
  Seconds(0.55f);
  EXPECT_EQ(shop->wisitorsCount, before + 1);
  Seconds(2);
  EXPECT_EQ(shop->wisitorsCount, 4);
}

TEST_F(CustomerGeneratorTest, ShopsWithoutAnOpenVitrineOrACashDeskGetNone) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 8);
  CassaObject* cassa = Desk("cassa", {5, 0, -2});
  ObjectVitrine* tulips = Stocked("tulips", {-5, 0, -4}, tulip, 8);
  // Two shops: the first has no cash desk, the second has both.
  auto* noDesk = w().CreateObject("noDesk");
  // Parenting the vitrine under this object makes it part of the shop without a desk.
  tulips->transform()->SetParent(noDesk->transform(), true);
  MagazineManager* deskless = noDesk->AddComponent<MagazineManager>();
  Open({roses, cassa});
  registry->magazineObjects.push_back(Rec(tulips, true, false, 0, 8));
  tulips->Initialize(true, false, 0, 8);
  // The shop without a desk comes first, so a customer in the second shows that the pass carries
  // on after turning one down.
  registry->magazineList = {deskless, shop};
  CustomerGenerator* gen = Generator({Entry(1, 3, 1, 1)});
  Frames(1);
  gen->GenerateCustomerTest();
  EXPECT_EQ(deskless->wisitorsCount, 0);
  EXPECT_EQ(shop->wisitorsCount, 1);
  // Orders come from the shop's own vitrines.
  EXPECT_EQ(Customers()[0]->CustomerOrder()[0].type, rose);

  // Closes the shop's only open vitrine. One customer under a cap of 3 leaves room, so the cap
  // cannot be what stops the next one.
  roses->Initialize(false, true, 0, 0);
  gen->GenerateCustomerTest();
  EXPECT_EQ(shop->wisitorsCount, 1) << "no open vitrine";
}

TEST_F(CustomerGeneratorTest, UnfinishedTutorialMakesTheFirstCustomerOrderTwo) {
  ObjectVitrine* roses = Stocked("roses", {-5, 0, 4}, rose, 8);
  Open({roses, Desk("cassa", {5, 0, -2})});
  w().CreateObject("tutorial")->AddComponent<Tutorial>();
  // Orders are fixed at 5 units, so an order of 2 stands out as the tutorial's.
  CustomerGenerator* gen = Generator({Entry(1, 9, 5, 5)});
  Frames(1);
  gen->GenerateCustomerTest();
  gen->GenerateCustomerTest();
  auto cs = Customers();
  ASSERT_EQ(cs.size(), 2u);
  // A multiset compares the sizes without relying on the order in which the scene returns the
  // customers.
  std::multiset<int> sizes{Units(cs[0]->CustomerOrder()), Units(cs[1]->CustomerOrder())};
  EXPECT_EQ(sizes, (std::multiset<int>{2, 5})) << "only the one in an empty shop";
}

}  // namespace
