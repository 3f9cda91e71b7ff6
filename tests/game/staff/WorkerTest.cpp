#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/support/WorkerFixture.h"

namespace {

using S = Utils::WorkerState;
using T = Utils::WorkerType;

class WorkerTest : public test::WorkerFixture {
 protected:
  // States in the order the worker passed through them, repeats folded.
  void Track(WorkerBehaviour* worker) {
    if (seen.empty() || seen.back() != worker->state()) seen.push_back(worker->state());
  }
  bool Saw(std::vector<S> order) const {
    return std::search(seen.begin(), seen.end(), order.begin(), order.end()) != seen.end();
  }
  engine::Transform* Spot(glm::vec3 at) { return Marker(nullptr, "spot", at); }

  std::vector<S> seen;
};

struct DeskCase {
  T type;
  bool wrapper;
};

class DeskWorkerTest : public WorkerTest, public ::testing::WithParamInterface<DeskCase> {};

// A cashier or wrapper walks to its own desk once, turns to its rotation there and stands:
// the desk counts it as somebody serving. A bed's call changes nothing for it.
TEST_P(DeskWorkerTest, WalksToItsDeskTurnsAndStaysThere) {
  const DeskCase c = GetParam();
  auto* other = Station<CassaObject>("otherDesk", {-6, 0, 6}, 0);
  other->wrapper = !c.wrapper;
  auto* desk = Station<CassaObject>("desk", {6, 0, 6}, 0);
  desk->wrapper = c.wrapper;
  desk->trigger->workerType = c.type;
  Add(other, true);
  Add(desk, true);
  WorkerBehaviour* worker = Hire(c.type, {0, 0, -6}, 4);
  worker->onTargetRotation = {0, 90, 0};
  Open();
  ASSERT_TRUE(ReachesAndStops(worker, TargetOf(desk)));
  Seconds(0.3f);
  EXPECT_NEAR(worker->transform()->eulerAngles().y, 90, 1);
  EXPECT_TRUE(desk->casierOnPosition());
  EXPECT_EQ(tutorial->cassierIsBought, c.type == T::Casier);

  worker->FindNextTarget();
  Seconds(1);
  EXPECT_FALSE(Walking(worker));
  EXPECT_TRUE(Near(worker, TargetOf(desk)));
  EXPECT_EQ(worker->arrivals(), 1);
}

INSTANTIATE_TEST_SUITE_P(Desks, DeskWorkerTest,
                         ::testing::Values(DeskCase{T::Casier, false}, DeskCase{T::Wrapper, true}));

// A post is never bought in a zone: its purchase zone is off and its worker stands still
// until it is hired. Hiring starts the worker and plays the effect, once, and is recorded;
// a start from a record of a hired cashier starts it too (tutorial flag included).
TEST_F(WorkerTest, AWorkerStartsOnlyWhenHiredOrFoundHiredAtStart) {
  const glm::vec3 start{0, 0, -6};
  CassaObject* desk = nullptr;
  WorkerBehaviour* worker = nullptr;
  auto build = [&](bool hired) {
    desk = Station<CassaObject>("desk", {6, 0, 6}, 0);
    desk->trigger->workerType = T::Casier;
    Add(desk, true);
    worker = Hire(T::Casier, start, 4, hired);
    Open();
  };
  build(false);
  WorkerObject* post = PostOf(worker);
  EXPECT_TRUE(post->IsWorker);
  EXPECT_FALSE(post->purchaserGameObject->gameObject()->activeSelf());
  Seconds(1);
  EXPECT_FALSE(worker->hired());
  EXPECT_TRUE(Near(worker, start, 0.05f));
  EXPECT_FALSE(tutorial->cassierIsBought);

  post->OnBuy();
  EXPECT_TRUE(post->onBuyParticle->isPlaying());
  EXPECT_TRUE(tutorial->cassierIsBought);
  EXPECT_TRUE(registry->RecordOf(post)->bought);
  EXPECT_FALSE(post->purchaserGameObject->gameObject()->activeSelf());
  ASSERT_TRUE(ReachesAndStops(worker, TargetOf(desk)));
  post->onBuyParticle->Stop();
  post->OnBuy();  // hired already
  EXPECT_FALSE(post->onBuyParticle->isPlaying());

  Restart();
  build(true);
  EXPECT_TRUE(worker->hired());
  EXPECT_TRUE(tutorial->cassierIsBought);
  EXPECT_TRUE(ReachesAndStops(worker, TargetOf(desk)));
}

// The placer's whole cycle on a real pump: to the pump (watering) until it reports enough
// grown roses, bed by bed until the stack is full (leaving roses behind), to the vitrine,
// and with empty hands back to the pump.
TEST_F(WorkerTest, APlacerWatersCollectsUntilFullStocksTheVitrineAndReturnsToThePump) {
  PompObject* pump = Pump({0, 0, 0}, 1, 4);
  ObjectVitrine* vitrine = Shelf({6, 0, 6}, rose, 8);
  WorkerBehaviour* worker = Hire(T::Placer, {-6, 0, -6}, 3);
  worker->pomp = pump;
  Open();
  EXPECT_EQ(worker->state(), S::Watering);
  EXPECT_EQ(pump->globalWorker.Get(), worker);
  ObjectGenerator* bed = pump->wateringTaps[0]->flowers[0].Get();

  ASSERT_TRUE(Until(
      [&] {
        Track(worker);
        return vitrine->currentCount() == 3;
      },
      30));
  EXPECT_TRUE(Saw({S::Watering, S::CollectObject, S::FillVitrine}));
  EXPECT_EQ(bed->GetGrowdResourcesCount(), 1) << "left for delivery once full";
  EXPECT_EQ(worker->pickups(), 3);
  EXPECT_EQ(worker->deliveries(), 3);
  EXPECT_EQ(worker->state(), S::Watering);
  EXPECT_TRUE(ReachesAndStops(worker, TargetOf(pump)));
  EXPECT_FALSE(worker->workerAnimator->GetBool("ObjectsInHands"));
}

// With an automated pump an empty-handed placer goes straight to a bed with grown roses;
// with none grown it walks to the pump and waits there in Watering.
TEST_F(WorkerTest, AnAutomatedPumpSendsThePlacerToAGrownBedElseToThePump) {
  for (bool grown : {true, false}) {
    SCOPED_TRACE(grown ? "grown" : "nothing grown");
    Restart();
    PompObject* pump = Pump({0, 0, 0}, 1, 4);
    pump->Automate = true;
    pump->fillDuration = 100;  // no watering during the test
    WorkerBehaviour* worker = Hire(T::Placer, {-6, 0, -6}, 3, false);
    worker->pomp = pump;
    Open();
    Seconds(0.2f);  // the pump learns its bought taps
    ObjectGenerator* bed = pump->wateringTaps[0]->flowers[0].Get();
    if (grown) bed->GrowEmptyObjects();
    PostOf(worker)->OnBuy();
    EXPECT_EQ(worker->state(), grown ? S::CollectObject : S::Watering);
    EXPECT_EQ(worker->currentTarget.Get(),
              (grown ? bed : static_cast<MagazineObjects*>(pump))->workerTarget.Get());
    if (grown) {
      ASSERT_TRUE(Until([&] { return worker->ObjectsCountInHand() == 3; }));
      EXPECT_EQ(worker->state(), S::FillVitrine);
    }
  }
}

// A vitrine already full when a placer arrives with a full stack: after one unloading pause
// the placer parks at its waiting place. A customer taking an item wakes it; it tops the
// vitrine up again and, its stack no longer full, goes back to collecting.
TEST_F(WorkerTest, AFullVitrineParksAFullPlacerUntilACustomerMakesRoom) {
  PompObject* pump = Pump({-6, 0, 0}, 1, 4);
  pump->fillDuration = 100;
  ObjectVitrine* vitrine = Shelf({6, 0, 6}, rose, 2);
  records.back().currentObjectsCount = 2;
  WorkerBehaviour* worker = Hire(T::Placer, {0, 0, -6}, 2);
  worker->pomp = pump;
  worker->waitingPosition = Spot({6, 0, -4});
  Load(Hands(worker), rose, 2);
  Open();
  ASSERT_EQ(worker->state(), S::FillVitrine);
  ASSERT_TRUE(Until([&] { return worker->state() == S::Waiting; }));
  EXPECT_EQ(worker->ObjectsCountInHand(), 2);
  EXPECT_EQ(vitrine->currentCount(), 2);
  ASSERT_TRUE(ReachesAndStops(worker, {6, 0, -4}));
  CollectableObject* taken = vitrine->GiveResource();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(worker->state(), S::FillVitrine);
  ASSERT_TRUE(Until([&] { return vitrine->currentCount() == 2; }));
  EXPECT_EQ(worker->ObjectsCountInHand(), 1);
  ASSERT_TRUE(Until([&] { return worker->state() == S::Watering; }, 1))
      << "no rose grown: back to the pump with what it carries";
  EXPECT_TRUE(ReachesAndStops(worker, TargetOf(pump)));
}

// The filler's cycle: honey from the honey zone until full, to the export machine, and
// with empty hands back to the honey zone.
TEST_F(WorkerTest, AFillerCarriesHoneyFromTheHoneyZoneToTheExportMachine) {
  ObjectSettings* honey = Good("honey");
  ObjectGenerator* zone = Bed("honeyZone", {-6, 0, 6}, honey, 4, true);
  zone->isHoneyZone = true;
  zone->generationDelay = 0.1f;
  zone->trigger->workerType = T::Filler;
  Add(zone, true);
  ExportMachineObject* exporter = Export("export", {6, 0, 6}, honey, 4);
  exporter->trigger->workerType = T::Filler;
  Add(exporter, true);
  WorkerBehaviour* worker = Hire(T::Filler, {0, 0, -6}, 2);
  Open();
  EXPECT_EQ(worker->state(), S::CollectObject);
  ASSERT_TRUE(Until([&] {
    Track(worker);
    return exporter->currentCount() == 2;
  }));
  EXPECT_TRUE(Saw({S::CollectObject, S::FillMachine, S::CollectObject}));
  EXPECT_EQ(worker->currentTarget.Get(), zone->workerTarget.Get());
  // A second load fills the machine, which leaves; the filler goes on collecting.
  ASSERT_TRUE(Until([&] { return exporter->travelling(); }));
  EXPECT_EQ(worker->deliveries(), 4);
  ASSERT_TRUE(Until([&] { return worker->ObjectsCountInHand() == 2; }));
}

// A machine's placer takes only the machine's input at its beds and carries it into the
// machine; the machine's filler takes the products from the output for their vitrine.
TEST_F(WorkerTest, MachineWorkersFeedTheMachineAndCarryItsProductsToTheirVitrine) {
  ObjectSettings* cotton = Good("cotton");
  ObjectSettings* teddy = Good("teddy");
  ObjectCreatorMachine* machine = Machine("machine", {6, 0, -2}, cotton, teddy, 4);
  machine->trigger->workerType = T::CottonPlacer;
  machine->exitProductZoneTrigger->workerType = T::CottonFiller;
  Add(machine, true);
  ObjectVitrine* shelf = Shelf({-6, 0, -6}, teddy, 4, true, T::CottonFiller);
  WorkerBehaviour* placer = Hire(T::CottonPlacer, {0, 0, -8}, 2, false);
  placer->resourceToTarget = cotton;
  WorkerBehaviour* filler = Hire(T::CottonFiller, {2, 0, -8}, 2, false);
  filler->resourceToTarget = cotton;
  Open();
  Load(Hands(placer), cotton, 2);
  PostOf(placer)->OnBuy();
  EXPECT_EQ(placer->currentTarget.Get(), machine->workerTarget.Get());
  PostOf(filler)->OnBuy();
  EXPECT_EQ(filler->currentTarget.Get(), machine->workerExitTarget.Get());
  EXPECT_TRUE(Until([&] { return shelf->currentCount() == 2; }, 30));
  EXPECT_GE(machine->productsMade(), 2);
}

// A machine given fewer inputs than its filler's stack holds: once the machine has made all it
// had and stands idle, the filler brings what it holds to the vitrine instead of waiting at
// the idle machine (with a customer at the empty vitrine) until someone brings more.
TEST_F(WorkerTest, AFillerAtAMachineThatRanDryDeliversWhatItHolds) {
  struct Line {
    T filler;
    ObjectSettings *input, *product;
    float x;
  };
  const Line lines[] = {{T::Filler, Good("cocoa"), Good("chocolate"), 6},
                        {T::CottonFiller, Good("cotton"), Good("teddy"), -6}};
  std::vector<ObjectVitrine*> shelves;
  std::vector<WorkerBehaviour*> fillers;
  for (const Line& l : lines) {
    ObjectCreatorMachine* machine = Machine("machine", {l.x, 0, -4}, l.input, l.product, 4);
    machine->exitProductZoneTrigger->workerType = l.filler;
    Add(machine, true);
    shelves.push_back(Shelf({l.x, 0, 8}, l.product, 4, true, l.filler));
    fillers.push_back(Hire(l.filler, {l.x / 3, 0, -8}, 5, false));
    fillers.back()->resourceToTarget = l.input;
  }
  Open();
  for (WorkerBehaviour* f : fillers) PostOf(f)->OnBuy();
  PlayerController* player = Player();
  Frames(1);
  for (const Line& l : lines) {
    Load(Hands(player), l.input, 2);
    MoveTo(player, {l.x, 0, -4});
    Seconds(1);
  }
  MoveTo(player, kAway);
  for (size_t i = 0; i < fillers.size(); ++i) {
    SCOPED_TRACE(static_cast<int>(lines[i].filler));
    EXPECT_TRUE(Until([&] { return shelves[i]->currentCount() == 2; }, 30))
        << "the filler holds " << fillers[i]->ObjectsCountInHand();
    EXPECT_EQ(fillers[i]->ObjectsCountInHand(), 0);
  }
}

// Nothing to go to: the placer's roses have no vitrine yet, the cashier's desk is not
// bought. Each waits at its post (the waiting place, or where it was hired) and looks again,
// and sets off once the station is bought. A speed raised meanwhile applies to that walk.
TEST_F(WorkerTest, WithoutATargetAWorkerWaitsAtItsPostAndTriesAgain) {
  ObjectVitrine* vitrine = Shelf({6, 0, 6}, rose, 8, false);
  auto* desk = Station<CassaObject>("desk", {-6, 0, 6}, 0);
  desk->trigger->workerType = T::Casier;
  Add(desk, false);
  WorkerBehaviour* placer = Hire(T::Placer, {4, 0, -6}, 4);
  placer->waitingPosition = Spot({-4, 0, -4});
  Load(Hands(placer), rose, 2);
  WorkerBehaviour* cashier = Hire(T::Casier, {0, 0, -6}, 4);
  Open();
  EXPECT_TRUE(placer->waitingForTarget());
  EXPECT_TRUE(cashier->waitingForTarget());
  ASSERT_TRUE(ReachesAndStops(placer, {-4, 0, -4}));
  Seconds(2);
  EXPECT_TRUE(Near(cashier, {0, 0, -6}, 0.3f));
  EXPECT_EQ(placer->state(), S::FillVitrine);

  placer->Data()->MovementSpeed = 6;
  vitrine->OnBuy();
  desk->OnBuy();
  ASSERT_TRUE(Until([&] { return !placer->waitingForTarget(); }, 1.1f));
  EXPECT_FLOAT_EQ(placer->gameObject()->GetComponent<engine::NavAgent>()->maxSpeed(), 6);
  EXPECT_TRUE(Until([&] { return vitrine->currentCount() == 2; }));
  EXPECT_TRUE(ReachesAndStops(cashier, TargetOf(desk)));
}

// A placer's way crosses an automatic bed of another good (the first shop's tulips lie on
// the chamomile placer's way): it takes nothing there, and a worker that reaches a vitrine
// with none of its good in hand goes on to the vitrine of what it carries.
TEST_F(WorkerTest, APlacerTakesOnlyFromItsPumpsBedsAndNeverStallsAtAVitrineOfAnotherGood) {
  ObjectSettings* tulip = Good("tulip");
  PompObject* pump = Pump({0, 0, 0}, 1, 4);
  ObjectVitrine* roses = Shelf({6, 0, 6}, rose, 8);
  Shelf({-6, 0, 6}, tulip, 8);  // where the tulips would go
  ObjectGenerator* tulipBed = Bed("tulips", {-6, 0, -6}, tulip, 3, false);
  tulipBed->trigger->workerType = T::Placer;
  Add(tulipBed, true);
  WorkerBehaviour* worker = Hire(T::Placer, {-6, 0, -6}, 3);  // standing in the tulips' zone
  worker->pomp = pump;
  Open();
  tulipBed->GrowEmptyObjects();
  ASSERT_TRUE(Until([&] { return roses->currentCount() == 3; }, 30));
  EXPECT_EQ(tulipBed->GetGrowdResourcesCount(), 3);
  EXPECT_EQ(CountOf(worker, tulip), 0);

  // Roses in hand at the tulip vitrine (as after a stray pick-up): on to the rose vitrine.
  Restart();
  ObjectVitrine* roses2 = Shelf({6, 0, 6}, rose, 8);
  ObjectVitrine* tulips2 = Shelf({-6, 0, 6}, tulip, 8);
  WorkerBehaviour* carrier = Hire(T::Placer, TargetOf(tulips2), 3);
  Load(Hands(carrier), tulip, 1);
  Load(Hands(carrier), rose, 2);
  Open();
  carrier->FindNextTarget();
  EXPECT_TRUE(Until([&] { return roses2->currentCount() == 2; }, 20));
  EXPECT_EQ(tulips2->currentCount(), 1);
}

}  // namespace
