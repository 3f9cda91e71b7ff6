#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "game/stations/PompObject.h"
#include "game/stations/WateringTapObject.h"
#include "game/ui/Tutorial.h"
#include "tests/support/ShopFixture.h"

namespace {

using test::ShopFixture;

// A pump at the origin (bar fills in 1 s) with taps A, B, C in authored order, each with
// one bed of three rose slots, far from the pump.
class PumpTest : public ShopFixture {
 protected:
  void Build(std::vector<bool> tapsBought) {
    rose = Good("rose");
    Wallet();
    pomp = Station<PompObject>("pomp", {0, 0, 0}, 1, 5);
    pomp->radialProgressBar = w().CreateObject("bar")->AddComponent<engine::Image>();
    pomp->fillDuration = 1;
    std::vector<Magazines::MagazineData> records{Rec(pomp, true)};
    for (size_t i = 0; i < tapsBought.size(); ++i) {
      const float x = 20.0f + 10.0f * static_cast<float>(i);
      auto* tap = Station<WateringTapObject>("tap" + std::to_string(i), {x, 0, 0}, 1, 5);
      tap->flowers.emplace_back(Bed("bed" + std::to_string(i), {x, 0, 5}, rose, 3, false));
      tap->growingDelay = growingDelay;
      // An effect without steps: only the scene's binding makes the tap ready again.
      tap->wateringFlowersFeedback = tap->gameObject()->AddComponent<engine::FeedbackPlayer>();
      pomp->wateringTaps.emplace_back(tap);
      taps.push_back(tap);
      records.push_back(Rec(tap, tapsBought[i]));
    }
    tutorial = w().CreateObject("tutorial")->AddComponent<Tutorial>();
    // At the pump step, so the step it reports shows as the tutorial moving on.
    tutorial->tutorialData = {{{}, Tutorial::TutorialPath::GoToPump, false},
                              {{}, Tutorial::TutorialPath::GoToFlower, false}};
    Registry(records);
  }
  ObjectGenerator* BedOf(int tap) { return taps[static_cast<size_t>(tap)]->flowers[0].Get(); }
  int Grown(int tap) { return taps[static_cast<size_t>(tap)]->GetFlowersCount(); }
  // Waters a tap as the pump would, and lets the watering effect end.
  void Water(int tap) {
    taps[static_cast<size_t>(tap)]->WateringFlowers(pomp);
    Seconds(1.1f);
    taps[static_cast<size_t>(tap)]->ResetIsEmptyState();
  }

  float growingDelay = 1;
  ObjectSettings* rose = nullptr;
  PompObject* pomp = nullptr;
  std::vector<WateringTapObject*> taps;
  Tutorial* tutorial = nullptr;
};

// The player at the pump fills the bar; a full bar waters a tap and, a growing delay
// later, every empty slot of its beds holds a rose; leaving empties the bar.
TEST_F(PumpTest, APlayerAtThePumpWatersATapWhoseBedsGrowAfterTheDelay) {
  Build({true});
  PlayerController* player = Player();
  Seconds(0.2f);
  MoveTo(player, {0, 0, 0});
  Seconds(0.5f);
  EXPECT_GT(pomp->fill(), 0.3f);
  EXPECT_LT(pomp->fill(), 0.7f);
  Seconds(0.6f);
  EXPECT_FALSE(taps[0]->IsEmpty) << "watered at the full bar";
  EXPECT_EQ(tutorial->currentTutorialIndex, 1) << "the pump step reported";
  EXPECT_EQ(Grown(0), 0) << "not before the growing delay";
  Seconds(1.0f);
  EXPECT_EQ(Grown(0), 3);
  EXPECT_EQ(BedOf(0)->countText->text, "3/3");
  // Not watered again until its effect has made it ready.
  Seconds(2);
  EXPECT_FALSE(taps[0]->IsEmpty);
  MoveTo(player, kAway);
  Frames(2);
  EXPECT_FLOAT_EQ(pomp->fill(), 0);
  Seconds(2);
  EXPECT_FLOAT_EQ(pomp->fill(), 0) << "idle without anyone";
}

// Which tap a full bar waters: the first in authored order with at most one grown item;
// with none, no tap is watered.
TEST_F(PumpTest, AFullBarWatersTheFirstTapWithAtMostOneGrownItem) {
  struct Case {
    std::vector<int> wateredBefore;  // taps holding three grown roses
    int expected;                    // -1: none
  } cases[] = {{{0}, 1}, {{}, 0}, {{0, 1}, 2}, {{0, 1, 2}, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    NewWorld();
    taps.clear();
    Build({true, true, true});
    PlayerController* player = Player();
    Seconds(0.2f);
    for (int t : c.wateredBefore) Water(t);
    MoveTo(player, {0, 0, 0});
    Seconds(1.1f);
    for (int t = 0; t < 3; ++t) {
      const bool alreadyFull =
          std::find(c.wateredBefore.begin(), c.wateredBefore.end(), t) != c.wateredBefore.end();
      EXPECT_EQ(!taps[static_cast<size_t>(t)]->IsEmpty, t == c.expected && !alreadyFull)
          << "tap " << t;
    }
  }
}

// No tap bought: the bar still fills and restarts, nothing is watered and no tutorial
// step is sent. An automated pump fills with nobody there.
TEST_F(PumpTest, WithoutBoughtTapsTheBarCyclesAndAnAutomatedPumpFillsAlone) {
  Build({false});
  PlayerController* player = Player();
  Seconds(0.2f);
  MoveTo(player, {0, 0, 0});
  Seconds(1.5f);
  EXPECT_GT(pomp->fill(), 0.3f) << "restarted after the full bar";
  EXPECT_TRUE(taps[0]->IsEmpty);
  EXPECT_EQ(tutorial->currentTutorialIndex, 0) << "no pump step reported";

  NewWorld();
  taps.clear();
  engine::SaveStore::Main().DeleteKey(Magazines::MagazinesSaveKey);
  Build({true});
  pomp->AutomatePomp();
  Seconds(1.3f);
  EXPECT_FALSE(taps[0]->IsEmpty) << "watered with nobody at the pump";
  Seconds(1.0f);
  EXPECT_EQ(Grown(0), 3);
}

// The watering worker: ignored unless it is the pump's own; it keeps the bar filling when
// the player leaves; with two grown items per tap on average it is sent collecting.
TEST_F(PumpTest, TheWateringWorkerKeepsThePumpGoingAndIsSentCollecting) {
  growingDelay = 0.5f;
  Build({true, true});
  WorkerBehaviour* stranger = Worker(Utils::WorkerType::Placer);
  WorkerBehaviour* worker = Worker(Utils::WorkerType::Placer);
  pomp->SetGlobalWorker(worker);
  PlayerController* player = Player();
  Seconds(0.2f);
  MoveTo(stranger, {0, 0, 0});
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(pomp->fill(), 0) << "not the pump's worker";
  MoveTo(stranger, kAway);
  Frames(2);

  MoveTo(player, {0, 0, 0});
  MoveTo(worker, {0, 0.5f, 0});
  Seconds(0.3f);
  MoveTo(player, kAway);
  Seconds(0.3f);
  EXPECT_GT(pomp->fill(), 0.4f) << "the worker keeps the bar filling";
  Seconds(0.6f);  // the first full bar
  EXPECT_FALSE(taps[0]->IsEmpty) << "the first authored tap";
  EXPECT_TRUE(taps[1]->IsEmpty);
  EXPECT_EQ(pomp->FindGrowdFlower(), nullptr) << "nothing grown yet";
  Seconds(0.5f);
  EXPECT_EQ(pomp->FindGrowdFlower(), BedOf(0)->workerTarget.Get());
  Seconds(0.6f);  // the second: 3 grown over two taps is short of 4, B is watered
  EXPECT_FALSE(taps[1]->IsEmpty);
  EXPECT_EQ(worker->state(), Utils::WorkerState::FillVitrine);
  Seconds(1.0f);  // the third: 6 grown, the worker goes collecting
  EXPECT_EQ(worker->state(), Utils::WorkerState::CollectObject);
  EXPECT_EQ(Grown(0) + Grown(1), 6);
}

// Putting a bought tap up for sale again (its step enabled once more) keeps its roses.
TEST_F(PumpTest, SettingUpABoughtTapAgainKeepsWhatGrowsOnItsBeds) {
  Build({true});
  Seconds(0.2f);
  Water(0);
  ASSERT_EQ(Grown(0), 3);
  Magazines::Instance()->EnableMagazineBuy(taps[0]);
  Frames(1);
  EXPECT_TRUE(taps[0]->IsBought());
  EXPECT_EQ(Grown(0), 3);
}

}  // namespace
