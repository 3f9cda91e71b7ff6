#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/WorldLabel.h"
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
#include "game/shop/CassaObject.h"
#include "game/shop/CustomerGenerator.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/shop/MoneyManager.h"
#include "game/shop/Progress.h"
#include "game/staff/Manager.h"
#include "game/staff/ManagersSpawner.h"
#include "game/staff/UIManager.h"
#include "game/staff/UpgradeRow.h"
#include "game/staff/UpgradeSaves.h"
#include "game/staff/UpgradesUI.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/ObjectCreatorMachine.h"
#include "game/stations/ObjectGenerator.h"
#include "game/stations/ObjectVitrine.h"
#include "game/stations/PurchaserInfo.h"
#include "game/ui/TeleportRow.h"
#include "game/ui/TeleportUI.h"
#include "game/ui/Tutorial.h"
#include "tests/support/ShippedGame.h"

namespace {

constexpr const char* kRoom = "Perfumery/Room/";
constexpr float kFrame = 1.0f / 60.0f;

// The shipped main scene on a save in which the first shops are open and the player has
// travelled to the Perfumery: every station of every progress step before the Perfumery's
// bought, the tutorial done, the door to the Perfumery bought. The save is written by a
// first run and read by a restart, as a returning player's would be.
class Perfumery : public test::ShippedGame {
 protected:
  void SetUp() override {
    test::SeedTheGame(15);
    engine::SaveStore::Main().SetBool(Tutorial::tutorialCompletition, true);
    Load();
    OpenTheEarlierShops();
    Restart();
  }
  void TearDown() override { world.reset(); }

  MagazineManager* Shop() const {
    return world->Find("Perfumery")->GetComponent<MagazineManager>();
  }
  static bool InPerfumery(const MagazineObjects* station) {
    return station->gameObject()->Path().rfind(kRoom, 0) == 0;
  }
  // The index of the first step that sells a station of the Perfumery.
  size_t FirstPerfumeryStep() const {
    const auto& steps = Progress::Instance()->Steps;
    for (size_t i = 0; i < steps.size(); ++i)
      for (const auto& s : steps[i].objectsList)
        if (s && InPerfumery(s.Get())) return i;
    return steps.size();
  }

  void OpenTheEarlierShops() {
    const auto& steps = Progress::Instance()->Steps;
    const size_t first = FirstPerfumeryStep();
    ASSERT_LT(first, steps.size());
    for (size_t i = 0; i < first; ++i) {
      for (const auto& s : steps[i].objectsList)
        if (s && !s->IsBought()) s->OnBuy();
      world->Step(0.1f);
    }
    ASSERT_TRUE(Shop()->bought) << "the steps before the Perfumery's end with its door";
    TeleportUI* window = UIManager::Instance()->teleportWindow.Get();
    window->ConstructUI();
    ASSERT_EQ(window->rows().size(), 3u);
    window->rows()[2]->Teleport();
    world->Step(0.2f);
  }

  template <class T = MagazineObjects>
  T* Station(const std::string& name) const {
    engine::GameObject* object = world->Find(kRoom + name);
    return object ? object->GetComponent<T>() : nullptr;
  }
  // Buys the Perfumery's steps in their order until the first `count` of them are bought.
  void BuyPerfumerySteps(size_t count) {
    auto* progress = Progress::Instance();
    const size_t first = FirstPerfumeryStep();
    for (size_t i = static_cast<size_t>(progress->currentProgressIndex); i < first + count; ++i) {
      ASSERT_EQ(progress->currentProgressIndex, static_cast<int>(i));
      for (const auto& s : progress->Steps[i].objectsList) {
        ASSERT_TRUE(s->CanBuy()) << s->gameObject()->Path();
        s->OnBuy();
      }
      world->Step(0.1f);
    }
  }

  PlayerController* Player() const { return world->FindObjectOfType<PlayerController>(); }
  void StandAt(const std::string& path, float seconds) {
    engine::GameObject* spot = world->Find(kRoom + path);
    ASSERT_NE(spot, nullptr) << path;
    Player()->MoveToPosition(spot->transform()->position());
    RunUntil([] { return false; }, seconds);
  }
  int Carried(const char* good) const {
    int n = 0;
    for (auto& item : Player()->holder()->objects())
      if (item && item->Settings() && item->Settings()->name() == good) ++n;
    return n;
  }
  // Harvests the beds into the lavender vitrine (so no lavender customer waits), harvests
  // them again and unloads everything into the perfume machine; how much it carried there.
  int StockLavenderAndFeedTheMachine(const std::vector<std::string>& beds) {
    auto harvest = [&] {
      float grow = 8;  // three slots, one every 2.5 s; the next beds grew meanwhile
      for (const std::string& bed : beds) {
        StandAt(bed + "/Body/Zone", grow);
        grow = 1;
      }
    };
    harvest();
    StandAt("LavenderVitrine/Body/Zone", 1.5f);
    harvest();
    const int fed = Carried("Lavender");
    StandAt("PerfumeMachine/Body/InputZone", 0.2f * static_cast<float>(fed) + 0.5f);
    return fed;
  }

  // Counts what customers take from a vitrine, frame by frame: only they make its count drop.
  struct Taken {
    ObjectVitrine* vitrine;
    int last = 0, taken = 0;
    void Watch() {
      const int now = vitrine->currentCount();
      if (now < last) taken += last - now;
      last = now;
    }
  };
  Taken& Watch(const std::string& vitrine) {
    auto* v = Station<ObjectVitrine>(vitrine);
    return watched.emplace_back(Taken{v, v->currentCount()});
  }

  // Frames until `done` holds, at most `seconds`; the watched vitrines are read every frame.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0; t < seconds; t += kFrame) {
      world->Step(kFrame);
      for (Taken& w : watched) w.Watch();
      if (done()) return true;
    }
    return false;
  }

  std::deque<Taken> watched;
};

// The fixture itself: a restart puts the player back in the Perfumery, open, with its first
// step for sale and nothing of it bought yet.
TEST_F(Perfumery, ARestartAfterTheDoorStartsThePlayerInTheOpenPerfumery) {
  TeleportUI* window = UIManager::Instance()->teleportWindow.Get();
  EXPECT_EQ(window->CurrentMagazineIndex(), 2);
  EXPECT_EQ(window->CurrentMagazine(), Shop());
  EXPECT_TRUE(Shop()->bought);
  const glm::vec3 at = Player()->transform()->position();
  const glm::vec3 arrival = Shop()->teleportPosition->position();
  EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(arrival.x, arrival.z)), 0.5f);
  EXPECT_EQ(Progress::Instance()->currentProgressIndex, static_cast<int>(FirstPerfumeryStep()));
  EXPECT_TRUE(Station("LavenderBed")->CanBuy());
}

// The Perfumery's steps close the list in the planned order and prices (600 to 3,000 for
// its stations, its three workers hired in the upgrades window), each station of its own
// shop, with a saved record; buying a whole step opens the next to the last.
TEST_F(Perfumery, ItsStepsOpenInOrderAtRisingPrices) {
  struct Sold {
    const char* name;
    int price;  // hire price for a worker's post
  };
  const std::vector<std::vector<Sold>> steps = {
      {{"LavenderBed", 600}},
      {{"LavenderVitrine", 700}},
      {{"PerfumeryCashDesk", 900}},
      {{"PerfumeMachine", 1000}},
      {{"PerfumeVitrine", 1100}, {"CashierPost", 800}},
      {{"LavenderBed2", 2000}, {"PerfumeFillerPost", 1200}},
      {{"PerfumeryWrapDesk", 3000}, {"WrapperPost", 1600}},
  };
  auto* progress = Progress::Instance();
  auto* registry = Magazines::Instance();
  const size_t first = FirstPerfumeryStep();
  ASSERT_EQ(progress->Steps.size(), first + steps.size()) << "the Perfumery's steps come last";
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("Perfumery step " + std::to_string(i + 1));
    ASSERT_EQ(progress->currentProgressIndex, static_cast<int>(first + i));
    const auto& authored = progress->Steps[first + i].objectsList;
    ASSERT_EQ(authored.size(), steps[i].size());
    for (size_t j = 0; j < steps[i].size(); ++j) {
      SCOPED_TRACE(steps[i][j].name);
      MagazineObjects* station = authored[j].Get();
      ASSERT_NE(station, nullptr);
      ASSERT_EQ(station, Station(steps[i][j].name));
      EXPECT_TRUE(Shop()->VitrineIsPartOfMagazine(station));
      EXPECT_NE(registry->RecordOf(station), nullptr);
      EXPECT_TRUE(station->CanBuy());
      if (auto* post = dynamic_cast<WorkerObject*>(station)) {
        EXPECT_EQ(post->GetData()->hirePrice, steps[i][j].price);
        EXPECT_TRUE(post->CheckManager(Shop()));
        EXPECT_FALSE(post->purchaserGameObject) << "hired in the window, never on a pad";
      } else {
        EXPECT_EQ(station->price, steps[i][j].price);
      }
    }
    for (const auto& station : authored) station->OnBuy();
    world->Step(0.1f);
  }
  EXPECT_EQ(progress->currentProgressIndex, static_cast<int>(progress->Steps.size()));
}

// The whole chain, worked by the player: lavender grows by itself, the player carries it
// to its vitrine, a customer takes it and pays at the cash desk the player stands at, and
// the pile flies into the wallet. Then the machine turns lavender into perfume, which the
// player puts in its vitrine, and customers pay for it too.
TEST_F(Perfumery, LavenderAndPerfumeSellAtTheCashDesk) {
  BuyPerfumerySteps(3);  // lavender bed, lavender vitrine, cash desk
  auto* bed = Station<ObjectGenerator>("LavenderBed");
  auto* desk = Station<CassaObject>("PerfumeryCashDesk");
  EXPECT_EQ(bed->objectToSpawn->Settings()->name(), "Lavender");
  EXPECT_TRUE(bed->automaticGrowing);
  Taken& lavender = Watch("LavenderVitrine");

  StandAt("LavenderBed/Body/Zone", 8);
  ASSERT_EQ(Carried("Lavender"), 3) << "three slots grown one after another, then picked";
  StandAt("LavenderVitrine/Body/Zone", 1);
  EXPECT_EQ(Carried("Lavender"), 0);
  EXPECT_EQ(lavender.vitrine->currentCount() + lavender.taken, 3);

  auto* wallet = MoneyManager::Instance();
  const float before = wallet->Money();
  StandAt("PerfumeryCashDesk/Body/Zone", 0);
  ASSERT_TRUE(RunUntil([&] { return desk->salesCount() >= 1 && !desk->serving(); }, 90))
      << "no lavender customer paid";
  // Notes dropped after the pile was sent wait for the player to come back to the desk.
  StandAt("Teleport", 1);
  StandAt("PerfumeryCashDesk/Body/Zone", 2);
  const long long paid = desk->moneyDropped();
  EXPECT_GT(paid, 0);
  EXPECT_EQ(paid % 3, 0) << "lavender costs 3";
  EXPECT_LE(paid, 3 * lavender.taken);
  EXPECT_EQ(desk->pileCount(), 0);
  EXPECT_FLOAT_EQ(wallet->Money() - before, static_cast<float>(paid)) << "the pile reached the wallet";

  // The machine and the perfume vitrine.
  BuyPerfumerySteps(4);
  Station("PerfumeVitrine")->OnBuy();  // its step's cashier stays unhired: the player sells
  world->Step(0.1f);
  auto* machine = Station<ObjectCreatorMachine>("PerfumeMachine");
  EXPECT_TRUE(machine->IsPerfumeMachine);
  EXPECT_EQ(machine->GetObjectsSettings()->name(), "Lavender");
  EXPECT_EQ(Magazines::Instance()->GetObjectByResource(machine->GetObjectsSettings()), machine);
  Taken& perfume = Watch("PerfumeVitrine");
  const int fed = StockLavenderAndFeedTheMachine({"LavenderBed"});
  ASSERT_GE(fed, 2);
  EXPECT_EQ(Carried("Lavender"), 0) << "every carried sprig went in";
  ASSERT_TRUE(RunUntil([&] { return machine->productCount() >= 2; }, 3.6f * fed + 2))
      << "made " << machine->productsMade();
  StandAt("PerfumeMachine/Body/OutputZone", 0.5f);
  const int bottles = Carried("Perfume");
  EXPECT_GE(bottles, 2);
  StandAt("PerfumeVitrine/Body/Zone", 0.2f * static_cast<float>(bottles) + 0.5f);
  EXPECT_EQ(Carried("Perfume"), 0);
  EXPECT_EQ(perfume.vitrine->currentCount() + perfume.taken, bottles);

  // Customers pay more than the lavender they took could explain: perfume was paid for.
  StandAt("PerfumeryCashDesk/Body/Zone", 0);
  ASSERT_TRUE(RunUntil([&] { return desk->moneyDropped() > 3 * lavender.taken; }, 120))
      << "no perfume was paid for; perfume taken " << perfume.taken;
  EXPECT_GE(perfume.taken, 1);
}

// With its staff hired, the Perfumery runs on its own: the filler carries the machine's
// perfume to its vitrine, the wrapper wraps every customer's goods (wrapping made certain
// here) and the cashier takes the payment, while the player only brings lavender.
TEST_F(Perfumery, ItsStaffFillWrapAndSell) {
  auto* wallet = MoneyManager::Instance();
  wallet->AddMoney(20000);
  BuyPerfumerySteps(7);
  auto* generator = world->FindObjectOfType<CustomerGenerator>();
  ASSERT_NE(generator, nullptr);
  generator->wrappingChance = 100;
  generator->minimumFlowersCountForWrapping = 1;
  auto* machine = Station<ObjectCreatorMachine>("PerfumeMachine");
  auto* perfume = Station<ObjectVitrine>("PerfumeVitrine");
  auto* cash = Station<CassaObject>("PerfumeryCashDesk");
  auto* wrap = Station<CassaObject>("PerfumeryWrapDesk");
  auto* filler = Station<WorkerObject>("PerfumeFillerPost")->GetWorker();
  EXPECT_EQ(filler->workerType, Utils::WorkerType::Filler);

  ASSERT_GE(StockLavenderAndFeedTheMachine({"LavenderBed", "LavenderBed2"}), 4);
  StandAt("Teleport", 0);  // out of every zone

  Taken& perfumeTaken = Watch("PerfumeVitrine");
  ASSERT_TRUE(RunUntil(
      [&] {
        return perfumeTaken.taken >= 1 && wrap->salesCount() >= 1 && cash->salesCount() >= 1;
      },
      150))
      << "made " << machine->productsMade() << ", carried " << filler->deliveries()
      << ", taken " << perfumeTaken.taken << ", wrapped " << wrap->salesCount() << ", sold "
      << cash->salesCount();
  EXPECT_GE(filler->deliveries(), 1) << "the filler stocked the vitrine";
  EXPECT_EQ(perfume->currentCount() + perfumeTaken.taken, filler->deliveries());
  EXPECT_TRUE(cash->casierOnPosition());
  EXPECT_TRUE(wrap->casierOnPosition());
  world->Step(1);  // the last notes drop
  EXPECT_GT(cash->pileCount(), 0) << "the pile waits for the player";
}

// Everything of the Perfumery survives a restart: bought stations and hired staff with
// their upgrades, what the vitrine shows, money paid into the next station, the cash
// desk's pile, and the shop the player was in.
TEST_F(Perfumery, ARestartKeepsEverything) {
  auto* wallet = MoneyManager::Instance();
  wallet->AddMoney(5000);
  BuyPerfumerySteps(4);  // ... to the perfume machine
  // The cashier ahead of its step's perfume vitrine: customers then want lavender only.
  Station("CashierPost")->OnBuy();
  StandAt("LavenderBed/Body/Zone", 8);
  StandAt("LavenderVitrine/Body/Zone", 1);
  ASSERT_EQ(Carried("Lavender"), 0);

  // The cashier's first upgrade, through the staff window's row.
  auto* upgrades = UpgradesUI::Instance();
  upgrades->ConstructUpgrades();
  UpgradeRow* cashierRow = nullptr;
  for (engine::Transform* child : upgrades->content->children())
    if (auto* row = child->gameObject()->GetComponent<UpgradeRow>();
        row && row->workerLable && row->workerLable->text == "Cashier")
      cashierRow = row;
  ASSERT_NE(cashierRow, nullptr) << "the Perfumery's window lists its cashier";
  auto* cashierData = Station<WorkerObject>("CashierPost")->GetData();
  const float speed = cashierData->MovementSpeed;
  cashierRow->BuyUpgrade(false);
  ASSERT_EQ(cashierData->currentUpgrades, 1);

  // Part of the perfume vitrine's price paid on its pad, then the player walks off.
  auto* next = Station("PerfumeVitrine");
  ASSERT_TRUE(next->CanBuy());
  wallet->SpentMoney(wallet->Money() - 40);
  StandAt("PerfumeVitrine/Purchase", 3);
  StandAt("Teleport", 0.5f);
  const int paid = Magazines::Instance()->RecordOf(next)->moneyAdded;
  ASSERT_GT(paid, 0);

  // Customers buy while the cashier serves and the player is away: the pile stays.
  auto* desk = Station<CassaObject>("PerfumeryCashDesk");
  ASSERT_TRUE(RunUntil([&] { return desk->pileCount() > 0 && !desk->serving(); }, 90));
  const int pile = desk->pileCount();
  const float money = wallet->Money();
  const int shownAtQuit = Station<ObjectVitrine>("LavenderVitrine")->currentCount();

  Restart();
  EXPECT_EQ(UIManager::Instance()->teleportWindow->CurrentMagazineIndex(), 2);
  for (const char* name :
       {"LavenderBed", "LavenderVitrine", "PerfumeryCashDesk", "PerfumeMachine", "CashierPost"})
    EXPECT_TRUE(Station(name)->IsBought()) << name;
  EXPECT_FALSE(Station("PerfumeFillerPost")->IsBought());
  EXPECT_EQ(Station<ObjectVitrine>("LavenderVitrine")->currentCount(), shownAtQuit);
  EXPECT_EQ(Station<ObjectVitrine>("LavenderVitrine")->displayedCount(), shownAtQuit);
  next = Station("PerfumeVitrine");
  EXPECT_TRUE(next->CanBuy());
  EXPECT_EQ(Magazines::Instance()->RecordOf(next)->moneyAdded, paid);
  EXPECT_EQ(next->purchaserGameObject->priceLable->text,
            "<sprite=0>\n" + std::to_string(next->price - paid));
  cashierData = Station<WorkerObject>("CashierPost")->GetData();
  EXPECT_EQ(cashierData->currentUpgrades, 1);
  EXPECT_FLOAT_EQ(cashierData->MovementSpeed, speed) << "one upgrade adds no speed";
  EXPECT_EQ(Station<CassaObject>("PerfumeryCashDesk")->pileCount(), pile);
  EXPECT_FLOAT_EQ(MoneyManager::Instance()->Money(), money);
}

// The Perfumery has no pump: the staff window's pump tab marks no waiting offer there, though
// the first shop's pumps are bought and not automated.
TEST_F(Perfumery, TheStaffWindowMarksNoPumpOfferHere) {
  UpgradesUI* window = UpgradesUI::Instance();
  ASSERT_TRUE(window->pompIndicator);
  window->ShowUpgradesPanel();
  EXPECT_FALSE(window->pompIndicator->activeSelf());
}

// The next boost manager comes in from the Perfumery's street and waits inside its door.
TEST_F(Perfumery, TheBoostManagerComesHereWhileThePlayerIsHere) {
  auto* spawner = ManagersSpawner::Instance();
  const auto near = [&](Manager* manager, const char* spot) {
    const glm::vec3 at = manager->transform()->position();
    const glm::vec3 to = world->Find(std::string("Boosts/Perfumery/") + spot)->transform()->position();
    return glm::distance(glm::vec2(at.x, at.z), glm::vec2(to.x, to.z)) < 0.6f;
  };
  world->Step(179.5f);
  ASSERT_TRUE(RunUntil([&] { return spawner->managerSpawned(); }, 1));
  Manager* manager = spawner->spawnedManager();
  EXPECT_TRUE(near(manager, "Street"));
  EXPECT_TRUE(RunUntil(
      [&] { return near(manager, "Waiting") && !manager->animator->GetBool("Movement"); }, 15))
      << "the street joins the room through the door";
}

}  // namespace
