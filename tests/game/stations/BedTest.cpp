/*
 * Drives flower beds frame by frame through the shared shop fixture and checks how they fill and
 * who may empty them. A test sets a bed up with Initialize, fills it either by letting time pass
 * (automatic beds) or by calling GrowEmptyObjects (watered beds), then moves a carrier onto it and
 * lets frames run, since the hand-over happens during frames. Results are read from three sides:
 * the bed's slots, its count label and the carrier's stack.
 */
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

class BedTest : public ShopFixture {
 protected:
  std::string Label(const ObjectGenerator* bed) const { return bed->countText->text; }
  // One flag per slot, lowest index first; a null SlotItem counts as empty. This shows which slots
  // are filled, where the label gives only how many.
  static std::vector<bool> Slots(const ObjectGenerator* bed) {
    std::vector<bool> out;
    for (int i = 0; i < bed->objectsCount; ++i) out.push_back(bed->SlotItem(i) != nullptr);
    return out;
  }
};

TEST_F(BedTest, AutomaticBedGrowsEverySecondAndThePlayerPicksUpNextFrame) {
  ObjectSettings* rose = Good("rose");
  ObjectGenerator* bed = Bed("bed", {0, 0, 0}, rose, 1, true);
  PlayerController* player = Player();
  bed->Initialize(true, false, 0, 0);
  EXPECT_EQ(Label(bed), "0/1");
  // 50 frames make one second, so 49 frames stop at 0.98 s, one frame short of the first tick.
  Frames(49);
  EXPECT_FALSE(bed->HaveGrownResources());
  Frames(1);  // t = 1 s
  EXPECT_TRUE(bed->HaveGrownResources());
  EXPECT_EQ(Label(bed), "1/1");

  MoveTo(player, {0, 0, 0});
  Frames(1);
  EXPECT_EQ(CountOf(player, rose), 1);
  EXPECT_FALSE(bed->HaveGrownResources());
  EXPECT_EQ(Label(bed), "0/1");
  MoveTo(player, kAway);
  // Next tick: one second after the frame that followed the first growth.
  Frames(49);
  EXPECT_FALSE(bed->HaveGrownResources());
  // Growth came at frame 50, so the next tick is due at frame 101. The check above ran at frame
  // 100; two frames reach 102, leaving one to spare.
  Frames(2);
  EXPECT_TRUE(bed->HaveGrownResources());
}

TEST_F(BedTest, AutomaticBedFillsOneSlotPerTickFromTheLowest) {
  ObjectGenerator* bed = Bed("bed", {0, 0, 0}, Good("rose"), 4, true);
  bed->Initialize(true, false, 0, 0);
  // Ticks fall slightly more than a second apart (frames 50, 101, 152, 203), so 2.1 s, or 105
  // frames, holds exactly two of them.
  Seconds(2.1f);
  EXPECT_EQ(Label(bed), "2/4");
  EXPECT_EQ(Slots(bed), (std::vector<bool>{true, true, false, false}));
  // The item scales up from nothing to its own size over a second.
  Seconds(1);
  EXPECT_NEAR(bed->SlotItem(0)->transform()->localScale().x, 1.0f, 1e-4);
  Seconds(2);
  EXPECT_EQ(Label(bed), "4/4");
  // Time enough for further ticks, which must not push a full bed past its four slots.
  Seconds(3);
  EXPECT_EQ(bed->GetGrowdResourcesCount(), 4);
  EXPECT_EQ(Label(bed), "4/4");
}

TEST_F(BedTest, WateringFillsEveryEmptySlotOfAWateredBedOnly) {
  ObjectSettings* rose = Good("rose");
  ObjectGenerator* watered = Bed("watered", {0, 0, 0}, rose, 3, false);
  ObjectGenerator* automatic = Bed("automatic", {10, 0, 0}, rose, 3, true);
  ObjectGenerator* locked = Bed("locked", {20, 0, 0}, rose, 3, false);
  watered->Initialize(true, false, 0, 0);
  automatic->Initialize(true, false, 0, 0);
  locked->Initialize(false, true, 0, 0);
  PlayerController* player = Player({50, 0, 0}, 1);
  // A single frame keeps the automatic bed well short of its one-second tick, so the zero count
  // below can only mean that watering skipped it.
  Frames(1);

  watered->GrowEmptyObjects();
  automatic->GrowEmptyObjects();
  locked->GrowEmptyObjects();
  EXPECT_EQ(Label(watered), "3/3");
  EXPECT_EQ(automatic->GetGrowdResourcesCount(), 0);
  EXPECT_EQ(locked->GetGrowdResourcesCount(), 0);

  // A full bed does not change when watered again.
  CollectableObject* first = watered->SlotItem(0);
  watered->GrowEmptyObjects();
  // Comparing the pointer, not just the count, proves the grown item was kept rather than replaced
  // by a new one.
  EXPECT_EQ(watered->SlotItem(0), first);
  EXPECT_EQ(Label(watered), "3/3");

  // The player with room for one takes slot 0; watering refills slot 0.
  MoveTo(player, {0, 0, 0});
  // Three frames give the bed more chances than the player has room for, so the count of 1 shows
  // the stack's limit, not a lack of time.
  Frames(3);
  EXPECT_EQ(CountOf(player, rose), 1);
  EXPECT_EQ(Slots(watered), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(Label(watered), "2/3");
  watered->GrowEmptyObjects();
  EXPECT_EQ(Slots(watered), (std::vector<bool>{true, true, true}));
  EXPECT_EQ(Label(watered), "3/3");
}

TEST_F(BedTest, SettingUpABoughtBedAgainClearsItsSlots) {
  ObjectGenerator* bed = Bed("bed", {0, 0, 0}, Good("rose"), 2, false);
  bed->Initialize(true, false, 0, 0);
  bed->GrowEmptyObjects();
  // Held through a Ref so that it can be tested after the item is gone; a raw pointer would still
  // look non-null.
  engine::Ref<CollectableObject> old(bed->SlotItem(0));
  bed->Initialize(true, false, 0, 0);
  Frames(1);
  EXPECT_FALSE(old);
  EXPECT_EQ(bed->GetGrowdResourcesCount(), 0);
  EXPECT_EQ(bed->countText->text, "0/2");
  bed->GrowEmptyObjects();
  EXPECT_EQ(bed->countText->text, "2/2");
}

TEST_F(BedTest, AWorkerInTheZoneIsServedBeforeThePlayerAndARefusingWorkerBlocksBoth) {
  ObjectSettings* rose = Good("rose");
  ObjectSettings* tulip = Good("tulip");
  ObjectGenerator* bed = Bed("bed", {0, 0, 0}, rose, 4, false);
  bed->Initialize(true, false, 0, 0);
  PlayerController* player = Player();
  WorkerBehaviour* worker = Worker(Utils::WorkerType::Placer);
  Frames(1);
  // Filled while both carriers are still away, so neither can take a rose before they arrive in
  // the same frame.
  bed->GrowEmptyObjects();

  MoveTo(player, {0, 0, 0});
  MoveTo(worker, {0, 0, 0});
  Frames(1);
  // Both calls of the frame went to the worker.
  EXPECT_EQ(CountOf(worker, rose), 2);
  EXPECT_EQ(CountOf(player, rose), 0);
  EXPECT_EQ(Label(bed), "2/4");

  // A worker bound to tulips takes nothing and the player is not served instead.
  worker->resourceToTarget = tulip;
  // At two calls a frame, three frames would be enough to empty the two remaining slots if the
  // player were served.
  Frames(3);
  EXPECT_EQ(CountOf(worker, rose), 2);
  EXPECT_EQ(CountOf(player, rose), 0);
  EXPECT_EQ(Label(bed), "2/4");

  MoveTo(worker, kAway);
  Frames(2);
  EXPECT_EQ(CountOf(player, rose), 2);
  EXPECT_EQ(Label(bed), "0/4");
}

TEST_F(BedTest, AFullStackOrAnUnboughtBedHandsNothingOut) {
  ObjectSettings* rose = Good("rose");
  ObjectGenerator* bed = Bed("bed", {0, 0, 0}, rose, 2, false);
  bed->Initialize(true, false, 0, 0);
  PlayerController* player = Player(kAway, 1);
  Frames(1);
  // The one place in the stack is taken by a different good, so any rose counted later must have
  // come from the bed.
  Load(Hands(player), Good("tulip"), 1);
  bed->GrowEmptyObjects();
  MoveTo(player, {0, 0, 0});
  Frames(3);
  EXPECT_EQ(bed->GetGrowdResourcesCount(), 2);
  EXPECT_EQ(CountOf(player, rose), 0);

  ObjectGenerator* locked = Bed("locked", {10, 0, 0}, rose, 2, false);
  locked->Initialize(false, true, 0, 0);
  PlayerController* other = Player(kAway);
  Frames(1);
  MoveTo(other, {10, 0, 0});
  Frames(3);
  EXPECT_EQ(other->ObjectsCountInHand(), 0);
}

TEST_F(BedTest, AnItemTheCarrierTurnsDownStaysOnTheBedCounted) {
  ObjectSettings* rose = Good("rose");
  ObjectGenerator* bed = Bed("bed", {0, 0, 0}, rose, 2, false);
  bed->Initialize(true, false, 0, 0);
  PlayerController* player = Player(kAway);
  Hands(player)->UpdateBeginPosition(nullptr);  // a stack with nowhere to put items
  Frames(1);
  bed->GrowEmptyObjects();
  MoveTo(player, {0, 0, 0});
  Frames(3);
  EXPECT_EQ(bed->GetGrowdResourcesCount(), 2);
  // A hand-over that fails must leave the bed's own count alone too; if it dropped on each
  // attempt, it would no longer match the two items still in the slots.
  EXPECT_EQ(bed->currentResourcesCount(), 2);
  EXPECT_EQ(player->ObjectsCountInHand(), 0);
}

}  // namespace
