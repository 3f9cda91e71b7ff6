#include <algorithm>
#include <string>
#include <vector>

#include "engine/serialize/SceneFiles.h"
#include "tests/support/MachineFixture.h"

namespace {

using test::MachineFixture;

class CreatorMachineTest : public MachineFixture {
 protected:
  void SetUp() override {
    MachineFixture::SetUp();
    cotton = Good("cotton");
    teddy = Good("teddy");
    tulip = Good("tulip");
  }
  static std::string Label(const ObjectCreatorMachine* m) { return m->currentCountText->text; }

  ObjectSettings *cotton = nullptr, *teddy = nullptr, *tulip = nullptr;
};

TEST_F(CreatorMachineTest, TakesMatchingInputsOnePerPauseThenMakesTheNewestFirst) {
  ObjectCreatorMachine* m = Machine("teddy", {0, 0, 0}, cotton, teddy, 5);
  Magazines* registry = Registry({Rec(m, true)});
  PlayerController* player = Player();
  Frames(1);
  Load(Hands(player), tulip, 2);
  Load(Hands(player), cotton, 3);
  std::vector<engine::Ref<CollectableObject>> carried;
  for (auto& o : Hands(player)->objects())
    if (o->Settings() == cotton) carried.push_back(o);
  MoveTo(player, m->transform()->position());
  Frames(1);
  std::vector<std::string> labels;
  for (int step = 0; step < 3; ++step) {
    Frames(10);  // 0.2 s
    labels.push_back(Label(m));
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"<sprite=0>1/5", "<sprite=0>2/5", "<sprite=0>3/5"}));
  EXPECT_EQ(registry->RecordOf(m)->currentObjectsCount, 3);
  // The fourth pass finds no cotton: the routine ends and production starts at once.
  Frames(11);
  EXPECT_EQ(Label(m), "<sprite=0>2/5");
  EXPECT_TRUE(m->producing());
  EXPECT_EQ(CountOf(player, tulip), 2);
  // 0.5 s into the mouth, 2.5 s inside: the third input is the one gone.
  Seconds(3.1f);
  EXPECT_EQ(m->inputCount(), 2);
  ASSERT_TRUE(carried[0] && carried[1]);
  EXPECT_FALSE(carried[2]);
  Seconds(0.5f);  // the product reaches its slot
  EXPECT_EQ(m->productCount(), 1);
  EXPECT_EQ(m->productsMade(), 1);
  Seconds(7.1f);
  EXPECT_EQ(m->productCount(), 3);
  EXPECT_FALSE(m->producing());
  EXPECT_EQ(Label(m), "<sprite=0>0/5");
  // Products are taken one per frame, into the stack, as long as there is room.
  MoveTo(player, ProductZone(m));
  Frames(5);
  EXPECT_EQ(CountOf(player, teddy), 3);
  EXPECT_EQ(m->productCount(), 0);
}

TEST_F(CreatorMachineTest, AFullProductBufferStopsProductionUntilOneIsTaken) {
  ObjectCreatorMachine* m = Machine("teddy", {0, 0, 0}, cotton, teddy, 2);
  m->Initialize(true, false, 0, 0);
  PlayerController* player = Player();
  Frames(1);
  Load(Hands(player), cotton, 6);
  MoveTo(player, m->transform()->position());
  Seconds(8);
  ASSERT_EQ(m->productCount(), 2);
  // Two more inputs wait in a full queue; the rest stays with the player.
  MoveTo(player, kAway);
  Frames(1);
  MoveTo(player, m->transform()->position());
  Seconds(2);
  EXPECT_EQ(m->inputCount(), 2);
  EXPECT_EQ(CountOf(player, cotton), 2);
  EXPECT_FALSE(m->producing());
  Seconds(5);
  EXPECT_EQ(m->productCount(), 2);

  // A worker with room for one takes one product; production restarts.
  WorkerBehaviour* worker = Worker(Utils::WorkerType::Filler, kAway, 1);
  Frames(1);
  MoveTo(worker, ProductZone(m));
  Frames(2);
  EXPECT_EQ(CountOf(worker, teddy), 1);
  EXPECT_TRUE(m->producing());
  Seconds(3.7f);
  EXPECT_EQ(m->productCount(), 2);
  EXPECT_EQ(m->inputCount(), 1);
}

// A carrier walking out of the input zone ends the unloading early: what it left in the queue
// is made all the same (nobody may come back to restart the machine: its queue looks full).
TEST_F(CreatorMachineTest, InputsLeftByACarrierThatWalksOffMidUnloadAreMadeAllTheSame) {
  struct Case {
    const char* carrier;
    bool worker;
    int carried;
  };
  for (const Case& c : {Case{"player", false, 3}, Case{"worker", true, 3}}) {
    SCOPED_TRACE(c.carrier);
    ObjectCreatorMachine* m = Machine(c.carrier, {c.worker ? 30.0f : 0.0f, 0, 0}, cotton, teddy, 5);
    m->trigger->workerType = Utils::WorkerType::CottonPlacer;
    m->Initialize(true, false, 0, 0);
    WorkerBehaviour* worker = c.worker ? Worker(Utils::WorkerType::CottonPlacer, kAway, 5) : nullptr;
    PlayerController* player = c.worker ? nullptr : Player();
    Frames(1);
    Load(c.worker ? Hands(worker) : Hands(player), cotton, c.carried);
    engine::Component* carrier = c.worker ? static_cast<engine::Component*>(worker) : player;
    MoveTo(carrier, m->transform()->position());
    Frames(1);
    Seconds(0.45f);  // two inputs taken; the routine waits for its next pass
    ASSERT_EQ(m->inputCount(), 2);
    MoveTo(carrier, kAway);
    Frames(2);
    EXPECT_TRUE(m->producing());
    Seconds(8);
    EXPECT_EQ(m->productCount(), 2);
    EXPECT_EQ(m->inputCount(), 0);
    EXPECT_FALSE(m->producing());
  }
}

TEST_F(CreatorMachineTest, AWorkerInTheProductZoneGetsEveryProductBeforeThePlayer) {
  ObjectCreatorMachine* m = Machine("teddy", {0, 0, 0}, cotton, teddy, 3);
  m->Initialize(true, false, 0, 0);
  PlayerController* player = Player();
  WorkerBehaviour* worker = Worker(Utils::WorkerType::Filler, kAway, 5);
  Frames(1);
  Load(Hands(player), cotton, 3);
  MoveTo(player, m->transform()->position());
  Seconds(11.5f);
  ASSERT_EQ(m->productCount(), 3);
  MoveTo(worker, ProductZone(m));
  MoveTo(player, ProductZone(m) + glm::vec3(0.3f, 0, 0));
  Frames(5);
  EXPECT_EQ(CountOf(worker, teddy), 3);
  EXPECT_EQ(CountOf(player, teddy), 0);
}

TEST_F(CreatorMachineTest, ItsWorkerUnloadsHereIsToldWhenFullAndWokenWhenThereIsRoom) {
  ObjectCreatorMachine* m = Machine("teddy", {0, 0, 0}, cotton, teddy, 1);
  m->trigger->workerType = Utils::WorkerType::CottonPlacer;
  m->Initialize(true, false, 0, 0);
  WorkerBehaviour* first = Worker(Utils::WorkerType::CottonPlacer, kAway, 2);
  WorkerBehaviour* second = Worker(Utils::WorkerType::CottonPlacer, kAway, 2);
  Frames(1);
  Load(Hands(first), cotton, 2);
  Load(Hands(second), cotton, 2);
  MoveTo(first, m->transform()->position());
  Frames(1);
  EXPECT_EQ(m->globalWorker.Get(), first);
  Seconds(0.5f);
  // One input in the queue of one; the second pass found it full with full-ish hands.
  EXPECT_EQ(CountOf(first, cotton), 1);
  EXPECT_EQ(first->state(), Utils::WorkerState::CollectObject);
  // Another worker of the same job is not served here.
  MoveTo(second, m->transform()->position() + glm::vec3(0.4f, 0, 0));
  Seconds(1);
  EXPECT_EQ(CountOf(second, cotton), 2);

  // Left waiting with full hands, the machine's worker is woken by a product taken.
  Load(Hands(first), cotton, 1);
  MoveTo(first, kAway);
  Frames(1);
  MoveTo(first, m->transform()->position());
  Seconds(0.5f);
  EXPECT_EQ(first->state(), Utils::WorkerState::Waiting);
  Seconds(4);
  ASSERT_EQ(m->productCount(), 1);
  PlayerController* player = Player(ProductZone(m));
  Frames(3);
  EXPECT_EQ(CountOf(player, teddy), 1);
  EXPECT_EQ(first->state(), Utils::WorkerState::FillVitrine);
  // Woken where it stands, in the zone, it makes no new entry: the machine unloads it anyway.
  Seconds(0.5f);
  EXPECT_EQ(CountOf(first, cotton), 1);
  EXPECT_EQ(m->inputCount(), 1);
}

TEST_F(CreatorMachineTest, ThePulseRunsWhileProducingAndEndsAtTheRestSize) {
  ObjectCreatorMachine* m = Machine("teddy", {0, 0, 0}, cotton, teddy, 2);
  m->Initialize(true, false, 0, 0);
  PlayerController* player = Player();
  Frames(1);
  Load(Hands(player), cotton, 1);
  MoveTo(player, m->transform()->position());
  float biggest = 1;
  for (int i = 0; i < 150; ++i) {
    Frames(1);
    biggest = std::max(biggest, m->transform()->localScale().x);
  }
  EXPECT_NEAR(biggest, 1.05f, 0.005f);
  Seconds(4);
  EXPECT_FALSE(m->producing());
  EXPECT_EQ(m->transform()->localScale(), glm::vec3(1));
}

TEST_F(CreatorMachineTest, ARestartShowsEveryMachineEmptyAndFlagsOnlyBoughtKinds) {
  ObjectCreatorMachine* teddyMachine = Machine("teddy", {0, 0, 0}, cotton, teddy, 5);
  teddyMachine->teddyMachine = true;
  ObjectSettings* cocoa = Good("cocoa");
  ObjectCreatorMachine* chocolate = Machine("chocolate", {20, 0, 0}, cocoa, Good("choc"), 5);
  chocolate->chocolateMachine = true;
  Magazines* registry = Registry({Rec(teddyMachine, true, false, 0, 4), Rec(chocolate, false, true)});
  Frames(1);
  EXPECT_EQ(Label(teddyMachine), "<sprite=0>0/5");
  EXPECT_EQ(teddyMachine->inputCount(), 0);
  EXPECT_TRUE(teddyMachine->IsTeddyMachine);
  EXPECT_FALSE(chocolate->IsChocolateMachine);
  EXPECT_EQ(registry->GetTeddyMachine(), teddyMachine);
  EXPECT_EQ(registry->GetObjectByResource(cocoa), chocolate);
  EXPECT_EQ(registry->GetChocolateMachine(), nullptr);
}

// The fixture scene: a player carrying cotton walks to the teddy machine, waits, and walks
// to its product zone.
TEST_F(CreatorMachineTest, TheFixtureSceneTurnsCarriedCottonIntoTeddies) {
  engine::SceneFiles::Install(w(), MEADOW_FIXTURES);
  std::string error;
  ASSERT_TRUE(engine::SceneFiles::Load(w(), MEADOW_FIXTURES, "creator_machine", error)) << error;
  auto* machine = w().Find("TeddyMachine")->GetComponent<ObjectCreatorMachine>();
  auto* player = w().Find("Player")->GetComponent<PlayerController>();
  auto* cottonItem = w().Find("Templates/Cotton")->GetComponent<CollectableObject>();
  Frames(2);
  for (int i = 0; i < 3; ++i)
    Hands(player)->AddToList(
        w().Instantiate(cottonItem->gameObject())->GetComponent<CollectableObject>(), glm::vec3(1));
  EXPECT_TRUE(machine->IsTeddyMachine);
  player->MoveToPosition(machine->transform()->position());
  Seconds(12);
  player->MoveToPosition(machine->exitProductZoneTrigger->transform()->position());
  Seconds(0.2f);
  EXPECT_EQ(CountOf(player, machine->generatedObjectPrefab->Settings()), 3);
  EXPECT_EQ(CountOf(player, cottonItem->Settings()), 0);
}

}  // namespace
