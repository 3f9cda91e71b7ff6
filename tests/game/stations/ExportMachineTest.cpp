#include <algorithm>
#include <vector>

#include "game/shop/MoneyGrid.h"
#include "tests/support/MachineFixture.h"

namespace {

using test::MachineFixture;

class ExportMachineTest : public MachineFixture {
 protected:
  // The same scene every start: a wallet, an export machine of 10 jars of honey (cost 5)
  // bought with `loaded` jars on it, and its registry.
  void Build(int loaded = 0) {
    if (!honey) {
      honey = Good("honey");
      honey->cost = 5;
    }
    wallet = Wallet();
    machine = Export("export", {0, 0, 0}, honey, 10);
    w().AssignId(machine->gameObject(), 21);
    registry = Registry({Rec(machine, true, false, 0, loaded)});
  }
  void Restart(int loaded = 0) {
    NewWorld();  // no quit hooks: a kill
    Build(loaded);
    Frames(1);
  }
  // Where the k-th pickup of the grid lies.
  glm::vec3 GridPlace(int k) const {
    return machine->moneyInitPosition->position() +
           Utils::MoneyGridOffset(k, machine->dimension, machine->moneyDistanceOffset);
  }
  std::vector<Money*> Pickups() const {
    std::vector<Money*> out;
    for (Money* m : world->FindObjectsOfType<Money>())
      if (m != machine->moneyObject.Get()) out.push_back(m);
    return out;
  }
  // Every pickup lies on one of the first n grid places, each place taken once.
  void ExpectGridOf(int n) {
    std::vector<Money*> pickups = Pickups();
    ASSERT_EQ(static_cast<int>(pickups.size()), n);
    std::vector<bool> taken(static_cast<size_t>(n), false);
    for (Money* m : pickups) {
      int place = -1;
      for (int k = 0; k < n; ++k)
        if (glm::distance(m->transform()->position(), GridPlace(k)) < 1e-3f) place = k;
      ASSERT_GE(place, 0) << "a pickup off the grid";
      EXPECT_FALSE(taken[static_cast<size_t>(place)]);
      taken[static_cast<size_t>(place)] = true;
    }
  }

  ObjectSettings* honey = nullptr;
  MoneyManager* wallet = nullptr;
  ExportMachineObject* machine = nullptr;
  Magazines* registry = nullptr;
};

TEST_F(ExportMachineTest, LoadsUpToTheCargoSizeInOneFrameAndSetsOffAtOnce) {
  Build(4);
  PlayerController* player = Player();
  Frames(1);
  EXPECT_EQ(machine->cargoCount(), 4);
  Load(Hands(player), honey, 8);
  MoveTo(player, machine->transform()->position());
  Frames(1);
  EXPECT_EQ(machine->currentCount(), 10);
  EXPECT_EQ(CountOf(player, honey), 2);
  EXPECT_EQ(registry->RecordOf(machine)->currentObjectsCount, 10);
  EXPECT_TRUE(machine->travelling());
  Seconds(0.3f);
  for (size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(machine->objectsToSpawnPositions[i]->parent(), machine->objectToMove->transform());
  }
  // The 2 left over are not taken while it travels, nor when it is back with the player
  // still standing there.
  Seconds(35);
  EXPECT_FALSE(machine->travelling());
  EXPECT_EQ(CountOf(player, honey), 2);
  MoveTo(player, kAway);
  Frames(1);
  MoveTo(player, machine->transform()->position());
  Frames(1);
  EXPECT_EQ(CountOf(player, honey), 0);
  EXPECT_EQ(machine->currentCount(), 2);
}

TEST_F(ExportMachineTest, ATripPaysOneMoneyPerItemLaidInTheGridAndCollectedIntoTheWallet) {
  Build(10);
  PlayerController* player = Player();
  Frames(1);
  ASSERT_TRUE(machine->travelling());
  // Standing on the empty collector starts nothing.
  MoveTo(player, CollectorZone(machine));
  Frames(2);
  EXPECT_FALSE(machine->collectingStarted);
  MoveTo(player, kAway);
  Seconds(20.6f);
  // Turned into money at the far point; the transporter brings it back.
  EXPECT_EQ(machine->cargoCount(), 0);
  EXPECT_EQ(machine->pileCount(), 10);
  EXPECT_EQ(registry->RecordOf(machine)->currentObjectsCount, 0);
  EXPECT_TRUE(machine->travelling());
  Seconds(10.5f);
  EXPECT_FALSE(machine->travelling());
  ExpectGridOf(10);
  for (Money* m : Pickups()) EXPECT_EQ(m->moneyMultiplier, 5);
  EXPECT_EQ(machine->moneyCreated(), 50);

  const float before = wallet->Money();
  MoveTo(player, CollectorZone(machine));
  Seconds(1.5f);
  EXPECT_EQ(machine->pileCount(), 0);
  EXPECT_FLOAT_EQ(wallet->Money() - before, 50);
  EXPECT_TRUE(Pickups().empty());
}

TEST_F(ExportMachineTest, UncollectedMoneyOfTwoTripsIsLaidOutTogetherFromPlaceZero) {
  Build(10);
  PlayerController* player = Player();
  Frames(1);
  Seconds(31);
  Load(Hands(player), honey, 10);
  MoveTo(player, machine->transform()->position());
  Frames(1);
  MoveTo(player, kAway);
  Seconds(31);
  EXPECT_EQ(machine->pileCount(), 20);
  ExpectGridOf(20);
}

TEST_F(ExportMachineTest, AWorkerArrivingDuringATripLoadsOnceItIsBackAndIsSentAwayWhenFull) {
  Build(10);
  WorkerBehaviour* worker = Worker(Utils::WorkerType::Placer, kAway, 12);
  Frames(1);
  Load(Hands(worker), honey, 12);
  MoveTo(worker, machine->transform()->position());
  Seconds(30);
  EXPECT_EQ(CountOf(worker, honey), 12);
  Seconds(1.5f);
  // Back and laid out: ten jars go on, the eleventh finds the cargo full.
  EXPECT_EQ(CountOf(worker, honey), 2);
  EXPECT_TRUE(machine->travelling());
  EXPECT_EQ(worker->state(), Utils::WorkerState::CollectObject);
}

// Kills at moments of a trip: nothing the player loaded or was paid is lost.
TEST_F(ExportMachineTest, AKillKeepsTheCargoAndThePile) {
  Build();
  PlayerController* player = Player();
  Frames(1);
  Load(Hands(player), honey, 7);
  MoveTo(player, machine->transform()->position());
  Frames(1);
  ASSERT_EQ(machine->currentCount(), 7);
  Restart(-1);  // the record loaded from the save, not this authored count
  EXPECT_EQ(machine->currentCount(), 7);
  EXPECT_EQ(machine->cargoCount(), 7);
  EXPECT_FALSE(machine->travelling());

  // A full load killed on its way out sets off again after the restart.
  player = Player();
  Frames(1);
  Load(Hands(player), honey, 3);
  MoveTo(player, machine->transform()->position());
  Seconds(5);
  Restart();
  EXPECT_EQ(machine->cargoCount(), 10);
  EXPECT_TRUE(machine->travelling());

  // Killed on the way back with the money aboard: the pile is there after the restart.
  Seconds(25);
  ASSERT_EQ(machine->pileCount(), 10);
  ASSERT_TRUE(machine->travelling());
  Restart();
  EXPECT_EQ(machine->cargoCount(), 0);
  EXPECT_FALSE(machine->travelling());
  EXPECT_EQ(machine->pileCount(), 10);
  ExpectGridOf(10);

  // Killed halfway through collecting: the rest stays.
  player = Player();
  Frames(1);
  MoveTo(player, CollectorZone(machine));
  Frames(4);
  const int left = machine->pileCount();
  ASSERT_GT(left, 0);
  ASSERT_LT(left, 10);
  Restart();
  EXPECT_EQ(machine->pileCount(), left);
}

}  // namespace
