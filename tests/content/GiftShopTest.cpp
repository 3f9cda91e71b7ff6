#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/SceneFiles.h"
#include "engine/ui/UISystem.h"
#include "game/core/CollectableObject.h"
#include "game/core/ObjectSettings.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/CharacterData.h"
#include "game/player/PlayerController.h"
#include "game/shop/Bouquet.h"
#include "game/shop/CassaObject.h"
#include "game/shop/CustomerGenerator.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/shop/MoneyManager.h"
#include "game/shop/Progress.h"
#include "game/staff/Manager.h"
#include "game/staff/ManagerWindowOpen.h"
#include "game/staff/ManagersSpawner.h"
#include "game/staff/UIManager.h"
#include "game/staff/UpgradeSaves.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/NewMagazineBuyObject.h"
#include "game/stations/ObjectCreatorMachine.h"
#include "game/stations/ObjectGenerator.h"
#include "game/stations/ObjectVitrine.h"
#include "game/stations/WateringTapObject.h"
#include "game/ui/TeleportUI.h"
#include "game/ui/Tutorial.h"
#include "tests/support/ShippedGame.h"

namespace {

constexpr int kFirstShopSteps = 9;

// The shipped game on a save where the first shop is complete: a first session bought its
// nine steps (the last one the door to the Gift Shop) and finished the tutorial; every test
// starts from the restart after it, standing in the Gift Shop.
class GiftShop : public test::ShippedGame {
 protected:
  void SetUp() override {
    Load();
    engine::SaveStore::Main().SetBool(Tutorial::tutorialCompletition, true);
    for (int step = 0; step < kFirstShopSteps; ++step) BuyStep(step);
    world->Step(0.1f);
    Restart();
  }

  // Buys a step's stations, and hires its workers unless told not to.
  void BuyStep(int step, bool hire = true) {
    for (const auto& station : Progress::Instance()->Steps[step].objectsList)
      if (hire || !station->IsWorker) station->OnBuy();
    world->Step(0.1f);
  }
  // The gift shop's steps up to (and with) this one, 0 being its first.
  void BuyGiftShopSteps(int last, bool hire = true) {
    for (int step = kFirstShopSteps; step <= kFirstShopSteps + last; ++step) BuyStep(step, hire);
  }

  template <class T>
  T* Get(const std::string& path) {
    engine::GameObject* object = world->Find("GiftShop/Room/" + path);
    EXPECT_NE(object, nullptr) << path;
    return object ? object->GetComponent<T>() : nullptr;
  }
  PlayerController* Player() { return world->FindObjectOfType<PlayerController>(); }
  void StandAt(const std::string& path) {
    engine::GameObject* spot = world->Find("GiftShop/Room/" + path);
    ASSERT_NE(spot, nullptr) << path;
    Player()->MoveToPosition(spot->transform()->position());
    world->Step(0.05f);
  }
  // Plays until the condition holds, for at most `seconds`; says whether it came.
  bool Until(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += 0.1f) {
      if (done()) return true;
      world->Step(0.1f);
    }
    return done();
  }
  int Carried(Utils::ObjectType type) {
    int n = 0;
    for (auto& item : Player()->gameObject()->GetComponent<ObjectsHolder>()->objects())
      if (item && item->Settings() && item->Settings()->type == type) ++n;
    return n;
  }
  static float Money() { return MoneyManager::Instance()->Money(); }

  // Carries the machine's input from where it grows through the machine and onto the
  // vitrine: `count` items, the player standing at each station in turn.
  void MakeAndStock(const std::vector<std::string>& beds, Utils::ObjectType input,
                    const std::string& machine, Utils::ObjectType product,
                    const std::string& vitrine, int count) {
    for (const std::string& bed : beds) {
      const int want = std::min(count, Carried(input) + 3);
      StandAt(bed + "/Body/Zone");
      EXPECT_TRUE(Until([&] { return Carried(input) >= want; }, 15)) << bed;
    }
    ASSERT_EQ(Carried(input), count);
    StandAt(machine + "/Body/InputZone");
    ASSERT_TRUE(Until([&] { return Carried(input) == 0; }, 5)) << "the machine takes it all";
    StandAt(machine + "/Body/OutputZone");
    ASSERT_TRUE(Until([&] { return Carried(product) == count; }, 4.0f * count + 3))
        << "one product for each input";
    StandAt(vitrine + "/Body/Zone");
    ASSERT_TRUE(Until([&] { return Carried(product) == 0; }, 3)) << "all onto the vitrine";
  }

};

// After the door, the Gift Shop opens step by step at its prices: a few stations a step with
// a worker to hire from the sixth on, each station on file, to its last step, the door to the
// Perfumery. A restart keeps every purchase and the hired workers.
TEST_F(GiftShop, ItsStepsOpenInOrderAfterTheDoorAndARestartKeepsThem) {
  struct Station {
    const char* path;
    int price;  // a worker's: its hire price
  };
  const std::vector<std::vector<Station>> steps = {
      {{"CottonPump", 250}},
      {{"CottonTap", 300}},
      {{"TeddyMachine", 400}},
      {{"TeddyVitrine", 450}},
      {{"CashDesk", 500}},
      {{"CocoaBed", 600}, {"CashierPost", 400}},
      {{"ChocolateMachine", 500}, {"ChocolateVitrine", 550}, {"CottonPlacerPost", 500}},
      {{"CocoaBed2", 600}, {"WrapDesk", 800}, {"CottonFillerPost", 600}},
      {{"WrapperPost", 700}, {"ChocolateFillerPost", 800}, {"PerfumeryDoor", 1500}},
  };
  auto* progress = Progress::Instance();
  auto* registry = Magazines::Instance();
  auto* shop = world->Find("GiftShop")->GetComponent<MagazineManager>();
  ASSERT_TRUE(shop->bought) << "the first shop's last step opened it";
  ASSERT_GT(progress->Steps.size(), kFirstShopSteps + steps.size()) << "the next shop's steps follow";
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("gift shop step " + std::to_string(i + 1));
    ASSERT_EQ(progress->currentProgressIndex, static_cast<int>(kFirstShopSteps + i));
    const auto& authored = progress->Steps[kFirstShopSteps + i].objectsList;
    ASSERT_EQ(authored.size(), steps[i].size());
    for (size_t j = 0; j < steps[i].size(); ++j) {
      SCOPED_TRACE(steps[i][j].path);
      MagazineObjects* station = authored[j].Get();
      ASSERT_EQ(station, Get<MagazineObjects>(steps[i][j].path));
      EXPECT_NE(registry->RecordOf(station), nullptr);
      EXPECT_TRUE(shop->VitrineIsPartOfMagazine(station));
      if (auto* post = dynamic_cast<WorkerObject*>(station)) {
        EXPECT_EQ(post->GetData()->hirePrice, steps[i][j].price);
        EXPECT_TRUE(post->CheckManager(shop));
        bool saved = false;
        for (const auto& u : UpgradeSaves::Instance()->upgradeSaves)
          saved = saved || u.data.Get() == post->GetData();
        EXPECT_TRUE(saved) << "its upgrade level is on file";
      } else {
        EXPECT_EQ(station->price, steps[i][j].price);
      }
      EXPECT_TRUE(station->CanBuy());
    }
    // Nothing of a later step is for sale yet.
    if (i + 1 < steps.size()) {
      for (const auto& later : progress->Steps[kFirstShopSteps + i + 1].objectsList)
        EXPECT_FALSE(later->CanBuy() || later->IsBought()) << later->gameObject()->name();
    }
    BuyStep(static_cast<int>(kFirstShopSteps + i));
  }
  const int afterGiftShop = static_cast<int>(kFirstShopSteps + steps.size());
  EXPECT_EQ(progress->currentProgressIndex, afterGiftShop) << "the Perfumery's first step";
  EXPECT_TRUE(world->Find("Perfumery")->GetComponent<MagazineManager>()->bought);
  for (const auto& station : progress->Steps[afterGiftShop].objectsList)
    EXPECT_TRUE(station->CanBuy()) << "the door put the Perfumery's first step up for sale";

  const float money = Money();
  Restart();
  progress = Progress::Instance();
  // At a start the scan stops at the first step not bought: the Perfumery's first.
  EXPECT_EQ(progress->currentProgressIndex, afterGiftShop);
  EXPECT_TRUE(world->Find("Perfumery")->GetComponent<MagazineManager>()->bought);
  for (const auto& station : progress->Steps[afterGiftShop].objectsList)
    EXPECT_TRUE(station->CanBuy());
  EXPECT_FLOAT_EQ(Money(), money);
  for (const auto& step : steps)
    for (const Station& s : step) {
      auto* station = Get<MagazineObjects>(s.path);
      EXPECT_TRUE(station->IsBought()) << s.path;
      if (auto* post = dynamic_cast<WorkerObject*>(station)) {
        EXPECT_TRUE(post->GetWorker()->hired()) << s.path;
      }
    }
}

// The teddy trade by hand: watered at the pump, the tap's two beds grow six cotton bolls; the
// machine turns each into a teddy; on the vitrine they sell to customers who pay at the desk,
// and the pile reaches the wallet. A restart keeps the wallet and what is left on the vitrine.
TEST_F(GiftShop, WateredCottonBecomesTeddiesThatCustomersBuyAndPayFor) {
  BuyGiftShopSteps(4);  // pump, tap, teddy machine, teddy vitrine, cash desk
  auto* tap = Get<WateringTapObject>("CottonTap");
  ASSERT_EQ(tap->flowers.size(), 2u);
  StandAt("CottonPump/Body/Zone");
  ASSERT_TRUE(Until([&] { return tap->GetFlowersCount() == 6; }, 8)) << "watered, both beds grow";
  for (const auto& bed : tap->flowers)
    EXPECT_EQ(bed->objectToSpawn->objectSettings->type, Utils::ObjectType::Cotton);

  MakeAndStock({"CottonTap/Bed", "CottonTap/Bed2"}, Utils::ObjectType::Cotton, "TeddyMachine",
               Utils::ObjectType::Teddy, "TeddyVitrine", 6);
  EXPECT_EQ(Get<ObjectCreatorMachine>("TeddyMachine")->productsMade(), 6);

  auto* shop = world->Find("GiftShop")->GetComponent<MagazineManager>();
  auto* desk = Get<CassaObject>("CashDesk");
  const float before = Money();
  StandAt("CashDesk/Body/Zone");
  ASSERT_TRUE(Until([&] { return shop->customersServed >= 2; }, 90)) << "customers came and paid";
  world->Step(3);  // the last payment drops onto the pile
  StandAt("CashDesk/Body/Collector");
  ASSERT_TRUE(Until([&] { return desk->pileCount() == 0; }, 5)) << "the pile flew to the player";
  EXPECT_GT(shop->servedOrdersValue, 0);
  EXPECT_EQ(shop->servedOrdersValue % 16, 0) << "teddies only, at their price";
  EXPECT_TRUE(Until([&] { return Money() - before == shop->servedOrdersValue; }, 5))
      << Money() - before << " of " << shop->servedOrdersValue;

  const float money = Money();
  const int left = Get<ObjectVitrine>("TeddyVitrine")->currentCount();
  EXPECT_LT(left, 6);
  Restart();
  EXPECT_FLOAT_EQ(Money(), money);
  EXPECT_EQ(Get<ObjectVitrine>("TeddyVitrine")->currentCount(), left);
  EXPECT_TRUE(Get<ObjectCreatorMachine>("TeddyMachine")->IsBought());
}

// The chocolate trade: the cocoa beds grow by themselves, the player carries the beans into
// the machine, and the hired chocolate filler carries the bars to their vitrine once its
// hands are full.
TEST_F(GiftShop, CocoaBecomesChocolateThatTheFillerStocks) {
  BuyGiftShopSteps(6, false);
  auto* machine = Get<ObjectCreatorMachine>("ChocolateMachine");
  ASSERT_EQ(Magazines::Instance()->GetChocolateMachine(), machine);
  auto* filler = Get<WorkerObject>("ChocolateFillerPost");
  filler->OnBuy();
  ASSERT_TRUE(filler->GetWorker()->hired());

  StandAt("CocoaBed/Body/Zone");
  ASSERT_TRUE(Until([&] { return Carried(Utils::ObjectType::CocoaBeans) == 6; }, 25))
      << "the bed grows again as it is harvested";
  StandAt("ChocolateMachine/Body/InputZone");
  ASSERT_TRUE(Until([&] { return Carried(Utils::ObjectType::CocoaBeans) == 0; }, 3));
  StandAt("Teleport");
  auto* vitrine = Get<ObjectVitrine>("ChocolateVitrine");
  // Customers may buy some at once: count what the filler handed over.
  ASSERT_TRUE(Until([&] { return filler->GetWorker()->deliveries() >= 6; }, 60));
  EXPECT_EQ(machine->productsMade(), 6);
  EXPECT_EQ(vitrine->objectToView->type, Utils::ObjectType::Chocolate);
  EXPECT_EQ(filler->GetWorker()->ObjectsCountInHand(), 0);
}

// Hired, the cotton placer waters and feeds the teddy machine, the teddy filler stocks the
// vitrine and the cashier sells: the teddy trade runs while the player is away.
TEST_F(GiftShop, ItsWorkersRunTheTeddyTradeAlone) {
  BuyGiftShopSteps(4);
  std::vector<WorkerBehaviour*> workers;
  for (const char* post : {"CashierPost", "CottonPlacerPost", "CottonFillerPost"}) {
    auto* p = Get<WorkerObject>(post);
    p->OnBuy();
    workers.push_back(p->GetWorker());
  }
  Player()->MoveToPosition(world->Find("FlowerMarket/Teleport")->transform()->position());
  auto* shop = world->Find("GiftShop")->GetComponent<MagazineManager>();
  ASSERT_TRUE(Until([&] { return shop->customersServed >= 2; }, 240));
  EXPECT_GE(workers[1]->deliveries(), 1) << "cotton into the machine";
  EXPECT_GE(workers[2]->deliveries(), 2) << "teddies onto the vitrine";
  EXPECT_GE(Get<ObjectCreatorMachine>("TeddyMachine")->productsMade(), 2);
  EXPECT_GT(Get<CassaObject>("CashDesk")->pileCount(), 0) << "the pile waits for the player";
}

// The wrapping desk packs in a gift box: the goods, teddies too, go into the box, its lid
// comes down, and the customer takes the box to the cash desk.
TEST_F(GiftShop, TheWrapperPacksTeddiesInAGiftBox) {
  // Every customer wants wrapping; the teddy is the only good for sale.
  auto* generator = world->FindObjectOfType<CustomerGenerator>();
  generator->wrappingChance = 100;
  generator->minimumFlowersCountForWrapping = 1;
  BuyGiftShopSteps(4);
  auto* wrap = Get<CassaObject>("WrapDesk");
  wrap->OnBuy();
  for (const char* post : {"CashierPost", "WrapperPost"}) Get<WorkerObject>(post)->OnBuy();
  ASSERT_TRUE(wrap->useBox);
  ASSERT_NE(wrap->bouquetPrefab.Get(), nullptr);
  ASSERT_NE(wrap->bouquetPrefab->boxUpPart.Get(), nullptr);

  auto* tap = Get<WateringTapObject>("CottonTap");
  StandAt("CottonPump/Body/Zone");
  ASSERT_TRUE(Until([&] { return tap->GetFlowersCount() == 6; }, 8));
  MakeAndStock({"CottonTap/Bed", "CottonTap/Bed2"}, Utils::ObjectType::Cotton, "TeddyMachine",
               Utils::ObjectType::Teddy, "TeddyVitrine", 6);
  StandAt("Teleport");
  ASSERT_TRUE(Until([&] { return wrap->salesCount() >= 1; }, 90)) << "a customer was wrapped";
  // The box under way to the cash desk holds the teddy, lid down.
  engine::Ref<Bouquet> box;
  // Not a desk's template, nor a bouquet of the first shop's desk (it wraps without a box
  // and serves its own customers meanwhile).
  for (Bouquet* b : world->FindObjectsOfType<Bouquet>()) {
    bool atemplate = false;
    for (CassaObject* desk : world->FindObjectsOfType<CassaObject>())
      atemplate = atemplate || b == desk->bouquetPrefab.Get();
    if (!atemplate && b->boxUpPart) box = b;
  }
  ASSERT_TRUE(box) << "the gift box is on its way";
  // Watched while it lasts: a quick customer hands it in at the cash desk within a second.
  const auto lidDown = [&] { return std::abs(box->boxUpPart->localPosition().y - 0.16f) <= 0.02f; };
  ASSERT_TRUE(Until([&] { return !box || lidDown(); }, 1));
  if (box) {
    EXPECT_NE(box->gameObject()->GetComponentInChildren<CollectableObject>(), nullptr);
  }
  auto* shop = world->Find("GiftShop")->GetComponent<MagazineManager>();
  EXPECT_TRUE(Until([&] { return shop->customersServed >= 1; }, 30));
}

// A player who walked into the Gift Shop meets the boost managers there: the next one comes in
// from the Gift Shop's street, waits inside its door, and walking into it opens the offer.
TEST_F(GiftShop, TheBoostManagerComesToTheGiftShopWhileThePlayerIsThere) {
  StandAt("EntranceZone");
  StandAt("Teleport");
  ASSERT_EQ(UIManager::Instance()->teleportWindow->currentMagazineIndex, 1);
  auto* spawner = ManagersSpawner::Instance();
  const glm::vec3 street = world->Find("Boosts/GiftShop/Street")->transform()->position();
  const glm::vec3 wait = world->Find("Boosts/GiftShop/Waiting")->transform()->position();
  const auto near = [](glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z)) < 0.6f;
  };
  ASSERT_TRUE(Until([&] { return spawner->managerSpawned(); }, 181));
  Manager* manager = spawner->spawnedManager();
  EXPECT_TRUE(near(manager->transform()->position(), street));
  ASSERT_TRUE(Until([&] { return near(manager->transform()->position(), wait) &&
                                 !manager->animator->GetBool("Movement"); }, 15))
      << "it walked in through the Gift Shop's door";
  Player()->MoveToPosition(manager->transform()->position());
  world->Step(0.6f);
  EXPECT_TRUE(UIManager::Instance()->managerWindow->IsOpen());
}

}  // namespace
