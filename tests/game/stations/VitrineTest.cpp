/*
 * Plays the life of a display case: a player or worker brings goods, the case takes matching ones
 * at a steady pace, and customers take them out again. The tests fill a carrier's hands, move the
 * carrier into the zone and compare the case's count, label and registry record with what remains
 * in the hands. Timing matters throughout, since one item moves every 0.1 s, which is five frames.
 */
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

class VitrineTest : public ShopFixture {
 protected:
  // The base set-up runs first because the goods are created with the fixture's helpers.
  void SetUp() override {
    ShopFixture::SetUp();
    rose = Good("rose");
    tulip = Good("tulip");
  }
  // Frames until the zone has taken the player in (the frame of the entry).
  void Enter(engine::Component* carrier, const ObjectVitrine* v) {
    MoveTo(carrier, v->transform()->position());
    Frames(1);
  }
  static std::string Label(const ObjectVitrine* v) { return v->currentCountText->text; }

  ObjectSettings* rose = nullptr;
  ObjectSettings* tulip = nullptr;
};

TEST_F(VitrineTest, UnloadsOneMatchingItemPerPauseUntilFull) {
  ObjectVitrine* v = Vitrine("v", {0, 0, 0}, rose, 4);
  // The last argument is the saved count, so the case starts with one of its four places taken.
  v->Initialize(true, false, 0, 1);
  PlayerController* player = Player();
  Frames(1);
  Load(Hands(player), rose, 5);
  EXPECT_EQ(Label(v), "<sprite=0>1/4");

  Enter(player, v);
  std::vector<int> counts;
  for (int step = 0; step < 5; ++step) {
    Frames(5);  // 0.1 s
    counts.push_back(v->currentCount());
  }
  // Three free places take three of the five roses; the two extra steps show that a full case
  // takes no more.
  EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 4, 4}));
  EXPECT_EQ(CountOf(player, rose), 2);
  EXPECT_EQ(Label(v), "<sprite=0>4/4");
  EXPECT_EQ(v->displayedCount(), 4);
  // Each item glides onto the marker of its place.
  Seconds(0.3f);
  // The item given back is the last one placed, the fourth, so it belongs to marker index 3.
  EXPECT_NEAR(glm::distance(v->GiveResource()->transform()->position(),
                            v->objectsToSpawnPositions[3]->position()),
              0, 1e-3);
}

TEST_F(VitrineTest, OnlyItsOwnGoodIsUnloadedAndTheRoutineEndsWhenNoneIsLeft) {
  ObjectVitrine* v = Vitrine("v", {0, 0, 0}, rose, 8);
  v->Initialize(true, false, 0, 0);
  PlayerController* player = Player();
  Frames(1);
  // Tulips are loaded first, so the unloading has to look past them to find the roses.
  Load(Hands(player), tulip, 2);
  Load(Hands(player), rose, 3);
  Enter(player, v);
  Seconds(1);
  EXPECT_EQ(v->currentCount(), 3);
  EXPECT_EQ(CountOf(player, rose), 0);
  EXPECT_EQ(CountOf(player, tulip), 2);
  // Roses picked up later are not unloaded during the same stay.
  Load(Hands(player), rose, 1);
  Seconds(1);
  EXPECT_EQ(v->currentCount(), 3);
}

TEST_F(VitrineTest, LeavingStopsAtOnceAndReenteringRestarts) {
  ObjectVitrine* v = Vitrine("v", {0, 0, 0}, rose, 8);
  v->Initialize(true, false, 0, 0);
  PlayerController* player = Player();
  Frames(1);
  Load(Hands(player), rose, 4);
  Enter(player, v);
  // At 0.24 s the items due at 0.1 s and 0.2 s have moved and the third, due at 0.3 s, has not.
  Frames(12);  // two items moved
  MoveTo(player, kAway);
  Seconds(1);
  EXPECT_EQ(v->currentCount(), 2);
  EXPECT_EQ(CountOf(player, rose), 2);
  Enter(player, v);
  Seconds(1);
  EXPECT_EQ(v->currentCount(), 4);
  EXPECT_EQ(CountOf(player, rose), 0);
}

TEST_F(VitrineTest, CustomersGetTheLastPlacedItemFirst) {
  ObjectVitrine* v = Vitrine("v", {0, 0, 0}, rose, 4);
  Magazines* registry = Registry({Rec(v, true)});
  PlayerController* player = Player();
  Frames(1);
  Load(Hands(player), rose, 3);
  // Remembers the order in the hands before unloading, to compare it with the order in which the
  // case gives items back.
  std::vector<CollectableObject*> carried;
  for (auto& o : Hands(player)->objects()) carried.push_back(o.Get());
  Enter(player, v);
  Seconds(1);
  EXPECT_EQ(registry->RecordOf(v)->currentObjectsCount, 3);

  EXPECT_EQ(v->GiveResource(), carried[2]);
  EXPECT_EQ(Label(v), "<sprite=0>2/4");
  EXPECT_EQ(registry->RecordOf(v)->currentObjectsCount, 2);
  EXPECT_EQ(v->GiveResource(), carried[1]);
  EXPECT_EQ(v->GiveResource(), carried[0]);
  // An empty case returns null and its count stays at 0 rather than going below.
  EXPECT_EQ(v->GiveResource(), nullptr);
  EXPECT_EQ(Label(v), "<sprite=0>0/4");
  EXPECT_EQ(registry->RecordOf(v)->currentObjectsCount, 0);
}

TEST_F(VitrineTest, SavedCountRebuildsTheDisplayOnlyForABoughtVitrine) {
  ObjectVitrine* bought = Vitrine("bought", {0, 0, 0}, rose, 4);
  ObjectVitrine* locked = Vitrine("locked", {10, 0, 0}, rose, 4);
  bought->Initialize(true, false, 0, 3);
  // The same saved count of 3 is passed here, but a case that is not bought shows and gives
  // nothing.
  locked->Initialize(false, true, 0, 3);
  Frames(1);
  EXPECT_EQ(Label(bought), "<sprite=0>3/4");
  EXPECT_TRUE(bought->IsAvailableVitrine);
  ASSERT_EQ(bought->displayedCount(), 3);
  // Counts down because the last place is emptied first.
  for (int i = 2; i >= 0; --i) {
    CollectableObject* item = bought->GiveResource();
    EXPECT_NEAR(glm::distance(item->transform()->position(),
                              bought->objectsToSpawnPositions[static_cast<size_t>(i)]->position()),
                0, 1e-4);
    EXPECT_EQ(item->Settings(), rose);
  }
  EXPECT_EQ(locked->displayedCount(), 0);
  EXPECT_FALSE(locked->IsAvailableVitrine);
  EXPECT_EQ(locked->GiveResource(), nullptr);
}

TEST_F(VitrineTest, OneWorkerServesTheVitrineAndASecondIsIgnored) {
  ObjectVitrine* v = Vitrine("v", {0, 0, 0}, rose, 3);
  v->Initialize(true, false, 0, 0);
  WorkerBehaviour* first = Worker(Utils::WorkerType::Placer);
  WorkerBehaviour* second = Worker(Utils::WorkerType::Placer);
  Frames(1);
  // Four roses for three places leave one in the hands, which the next part of the test needs.
  Load(Hands(first), rose, 4);
  Load(Hands(second), rose, 2);
  Enter(first, v);
  Seconds(1);
  EXPECT_EQ(v->currentCount(), 3);
  EXPECT_EQ(CountOf(first, rose), 1);
  // The full vitrine told the worker (a full stack would wait; this one collects more).
  EXPECT_EQ(first->state(), Utils::WorkerState::CollectObject);

  Enter(second, v);
  // Frees one place while both workers stand in the zone. The first worker's last rose fills it,
  // and the second keeps both of its own.
  v->GiveResource();
  Seconds(1);
  EXPECT_EQ(CountOf(second, rose), 2);
  // A customer's take restarted unloading from the worker standing there.
  EXPECT_EQ(CountOf(first, rose), 0);
  EXPECT_EQ(v->currentCount(), 3);
}

}  // namespace
