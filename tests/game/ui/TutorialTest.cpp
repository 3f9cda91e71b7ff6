#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "game/ui/Tutorial.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/support/ShopFixture.h"

namespace {

using Path = Tutorial::TutorialPath;
using test::ShopFixture;

// Ends the process in the middle of its first frame, after the routines and before the
// frame's writes are committed.
class KillInLateUpdate : public engine::Component {
 public:
  void LateUpdate() override { _exit(0); }
};

struct Step {
  Path path;
  bool showArrow;
  glm::vec3 target;
};

class TutorialTest : public ShopFixture {
 protected:
  // A player at the origin, an arrow, one target marker per step and the tutorial over
  // them, its fields in place before it wakes (as a scene file gives them).
  Tutorial* Build(const std::vector<Step>& steps, bool withPlayer = true) {
    if (withPlayer && !player) player = Player({0, 0, 0});
    arrow = w().CreateObject("arrow");
    w().BeginBatch();
    tutorial = w().CreateObject("tutorial")->AddComponent<Tutorial>();
    tutorial->arrow = arrow->transform();
    for (const Step& s : steps) {
      auto* marker = w().CreateObject("target");
      marker->transform()->SetPosition(s.target);
      tutorial->tutorialData.push_back({marker->transform(), s.path, s.showArrow});
    }
    w().EndBatch();
    return tutorial;
  }
  // A restart of the game on the same save, or, when `fresh`, on a save without tutorial keys.
  void Restart(const std::vector<Step>& steps, bool fresh = false) {
    NewWorld();
    if (fresh)
      for (const char* key : {Tutorial::currentTutorialSavekey, Tutorial::tutorialCompletition})
        engine::SaveStore::Main().DeleteKey(key);
    player = nullptr;
    Build(steps);
  }
  int Saved() const {
    return engine::SaveStore::Main().GetInt(Tutorial::currentTutorialSavekey, -1);
  }
  bool SavedDone() const {
    return engine::SaveStore::Main().GetBool(Tutorial::tutorialCompletition, false);
  }
  bool ArrowShown() const { return arrow->activeSelf(); }

  PlayerController* player = nullptr;
  engine::GameObject* arrow = nullptr;
  Tutorial* tutorial = nullptr;
};

const std::vector<Step> kFirstLoop{
    {Path::CollectMoney, true, {-3, 0, 0}},     {Path::BuyPomp, true, {0, 0, 6}},
    {Path::GoToPump, true, {0, 0, 6}},          {Path::GoToVitrine, true, {4, 0, 2}},
    {Path::GoToCassa, true, {4, 0, -2}},        {Path::StopArrow, false, {0, 0, 0}},
    {Path::GoToExportMachine, true, {6, 0, 6}},
};

// Only the current step's event moves the tutorial on; each move is saved at once.
TEST_F(TutorialTest, OnlyTheCurrentStepsEventAdvancesAndEveryStepReachedIsSaved) {
  Build(kFirstLoop);
  struct Report {
    Path event;
    int index;  // expected afterwards
  } reports[] = {
      {Path::GoToCassa, 0},     // a payment while collecting the start money
      {Path::CollectMoney, 1},  //
      {Path::CollectMoney, 1},  // the same event again
      {Path::GoToPump, 1},      // a later step's event
      {Path::BuyPomp, 2},      {Path::GoToPump, 3},  {Path::GoToVitrine, 4},
      {Path::StopArrow, 4},    {Path::GoToCassa, 5}, {Path::StopArrow, 6},
  };
  for (const Report& r : reports) {
    SCOPED_TRACE(static_cast<int>(r.event));
    tutorial->MoveNext(r.event);
    EXPECT_EQ(tutorial->currentTutorialIndex, r.index);
    EXPECT_EQ(Saved(), r.index == 0 ? -1 : r.index);
    EXPECT_EQ(tutorial->currentTraget.Get(), tutorial->tutorialData[r.index].position.Get());
  }
  EXPECT_FALSE(SavedDone());
  tutorial->MoveNext(Path::GoToExportMachine);
  EXPECT_TRUE(tutorial->TutorialCompleted());
  EXPECT_TRUE(SavedDone());
  EXPECT_FALSE(ArrowShown());
  // Finished is final: nothing moves it any more.
  tutorial->MoveNext(Path::CollectMoney);
  EXPECT_TRUE(tutorial->TutorialCompleted());
  EXPECT_EQ(Saved(), 6);
}

// The arrow stands on the player, faces the target about the vertical axis, and hides
// once the player is within arrowShowDistance (0.5 by default) of it.
TEST_F(TutorialTest, TheArrowFollowsThePlayerFacesTheTargetAndHidesOnlyOnIt) {
  Build({{Path::BuyPomp, true, {3, 0, 3}}});
  EXPECT_FLOAT_EQ(tutorial->arrowShowDistance, 0.5f);
  Frames(2);
  EXPECT_TRUE(ArrowShown());
  EXPECT_NEAR(glm::distance(arrow->transform()->position(), player->transform()->position()), 0,
              1e-4f);
  EXPECT_NEAR(arrow->transform()->eulerAngles().y, 45, 0.01f);
  EXPECT_NEAR(arrow->transform()->eulerAngles().x, 0, 0.01f);
  struct Case {
    glm::vec3 at;
    bool shown;
  } cases[] = {{{3, 0, 2.4f}, true}, {{3, 0, 2.6f}, false}, {{3, 0, 3}, false}, {{3, 0, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.z);
    MoveTo(player, c.at);
    Frames(2);
    EXPECT_EQ(ArrowShown(), c.shown);
  }
  // Behind the target the arrow turns round.
  MoveTo(player, {3, 0, 8});
  Frames(2);
  EXPECT_NEAR(std::fabs(arrow->transform()->eulerAngles().y), 180, 0.01f);
}

TEST_F(TutorialTest, AStepWithoutTheArrowHidesItThroughoutAndStillAdvancesOnItsEvent) {
  Build({{Path::StopArrow, false, {5, 0, 0}},
         {Path::GoToHoneyZone, false, {0, 0, 0}},
         {Path::GoToExportMachine, true, {5, 0, 0}}});
  for (int i = 0; i < 3; ++i) {
    Frames(1);
    EXPECT_FALSE(ArrowShown());
  }
  tutorial->MoveNext(Path::StopArrow);
  EXPECT_EQ(tutorial->currentTutorialIndex, 1);
  // The honey step without the arrow never reaches its target by itself, even standing on it.
  Frames(10);
  EXPECT_EQ(tutorial->currentTutorialIndex, 1);
  EXPECT_FALSE(ArrowShown());
}

TEST_F(TutorialTest, TheHoneyStepWithTheArrowAdvancesInTheFirstFrameThePlayerIsNearItsTarget) {
  Build({{Path::GoToHoneyZone, true, {4, 0, 0}}, {Path::GoToExportMachine, true, {8, 0, 0}}});
  Frames(3);
  EXPECT_EQ(tutorial->currentTutorialIndex, 0);
  MoveTo(player, {3.6f, 0, 0});  // 0.4 away
  Frames(1);
  EXPECT_EQ(tutorial->currentTutorialIndex, 1);
  EXPECT_EQ(Saved(), 1);
  Frames(1);
  EXPECT_TRUE(ArrowShown());  // pointing on at the export machine
}

// A hired cashier makes the desk step moot: completing the vitrine step skips the next one,
// and finishes the tutorial when that was the last.
TEST_F(TutorialTest, WithACashierTheStepAfterTheVitrineIsSkipped) {
  for (bool last : {false, true}) {
    SCOPED_TRACE(last ? "the skipped step is the last" : "a step follows the skipped one");
    std::vector<Step> steps{{Path::GoToVitrine, true, {2, 0, 0}},
                            {Path::GoToCassa, true, {4, 0, 0}}};
    if (!last) steps.push_back({Path::StopArrow, false, {0, 0, 0}});
    Restart(steps, true);
    tutorial->DisableLastStep();
    tutorial->MoveNext(Path::GoToVitrine);
    EXPECT_EQ(tutorial->TutorialCompleted(), last);
    EXPECT_EQ(tutorial->currentTutorialIndex, last ? 0 : 2);
  }
}

TEST_F(TutorialTest, ARestartResumesAtTheSavedStepAndAFinishedTutorialNeverShowsAgain) {
  const std::vector<Step> steps{{Path::CollectMoney, true, {5, 0, 0}},
                                {Path::BuyTap, true, {0, 0, 5}}};
  Build(steps);
  tutorial->MoveNext(Path::CollectMoney);
  Restart(steps);
  EXPECT_EQ(tutorial->currentTutorialIndex, 1);
  Frames(2);
  EXPECT_TRUE(ArrowShown());
  EXPECT_NEAR(arrow->transform()->eulerAngles().y, 0, 0.01f);  // toward the tap, not the money
  tutorial->MoveNext(static_cast<int>(Path::BuyTap));
  ASSERT_TRUE(tutorial->TutorialCompleted());

  Restart(steps);
  EXPECT_TRUE(tutorial->TutorialCompleted());
  Frames(5);
  EXPECT_TRUE(ArrowShown());  // left as authored, and never moved
  EXPECT_EQ(arrow->transform()->position(), glm::vec3(0));
  tutorial->MoveNext(Path::BuyTap);
  EXPECT_TRUE(tutorial->TutorialCompleted());
}

// Outside data: a tampered index, path numbers of no step, steps without a target, and no
// player in the scene change nothing they should not and crash nothing.
TEST_F(TutorialTest, HostileSavesUnknownPathsAndMissingObjectsAreHandled) {
  const std::vector<Step> steps{{Path::CollectMoney, true, {5, 0, 0}},
                                {Path::GoToHoneyZone, true, {0, 0, 5}}};
  struct Case {
    int stored, index;
    bool done;
  } cases[] = {
      {INT_MIN, 0, false}, {-1, 0, false}, {1, 1, false}, {2, 0, true}, {INT_MAX, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    NewWorld();
    engine::SaveStore::Main().DeleteKey(Tutorial::tutorialCompletition);
    engine::SaveStore::Main().SetInt(Tutorial::currentTutorialSavekey, c.stored);
    test::LogCapture log;
    player = nullptr;
    Build(steps);
    EXPECT_EQ(tutorial->TutorialCompleted(), c.done);
    EXPECT_EQ(tutorial->currentTutorialIndex, c.done ? c.stored : c.index);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, Tutorial::currentTutorialSavekey),
              c.stored == 1 ? 0 : 1);
    Frames(2);
  }

  NewWorld();
  engine::SaveStore::Main().DeleteKey(Tutorial::tutorialCompletition);
  engine::SaveStore::Main().DeleteKey(Tutorial::currentTutorialSavekey);
  test::LogCapture log;
  player = nullptr;
  Build(steps, false);
  for (int bad : {-1, 12, INT_MAX}) tutorial->MoveNext(bad);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "no step event"), 3);
  EXPECT_EQ(tutorial->currentTutorialIndex, 0);
  Frames(2);  // no player yet: the arrow is left alone
  player = Player({5, 0, 0});
  Frames(31);                  // looked for again within half a second
  EXPECT_FALSE(ArrowShown());  // found later, and standing on the money
  tutorial->MoveNext(Path::CollectMoney);
  // The honey target is gone: nothing to point at, nothing to reach.
  tutorial->currentTraget = nullptr;
  Frames(3);
  EXPECT_FALSE(ArrowShown());
  EXPECT_EQ(tutorial->currentTutorialIndex, 1);
}

// Bought ahead of its step (the vitrine before the first harvest): the purchase step passes
// by itself as soon as it comes, instead of waiting for an event that never comes again.
TEST_F(TutorialTest, APurchaseStepWhoseStationIsAlreadyBoughtPassesWhenItComes) {
  ObjectVitrine* vitrine = Vitrine("vitrine", {0, 0, 0}, Good("rose"), 2);
  Registry({Rec(vitrine, true)});
  Build({{Path::GoToFlower, true, {3, 0, 0}},
         {Path::BuyVitrine, true, {0, 0, 0}},
         {Path::GoToVitrine, true, {0, 0, 0}}});
  tutorial->tutorialData[1].position = vitrine->purchaserGameObject->transform();
  Frames(2);
  ASSERT_TRUE(vitrine->IsBought());
  EXPECT_EQ(tutorial->currentTutorialIndex, 0) << "a step of another kind waits for its event";
  tutorial->MoveNext(Path::GoToFlower);
  Frames(1);
  EXPECT_EQ(tutorial->currentTutorialIndex, 2);
  EXPECT_EQ(Saved(), 2);
}

// The purchase zone's authored event reports the step; the step reached is in the store
// no sooner than the station it stands for, wherever the game is killed.
TEST_F(TutorialTest, APurchaseReportsItsStepAndAKillNeverSavesTheStepWithoutTheStation) {
  const glm::vec3 pad{5, 0, 0};
  ObjectVitrine* vitrine = nullptr;
  auto build = [&] {
    player = nullptr;
    MoneyManager* wallet = Wallet();
    (void)wallet;
    Build({{Path::BuyVitrine, true, pad}, {Path::GoToVitrine, true, {0, 0, 0}}});
    vitrine = Vitrine("vitrine", {0, 0, 0}, Good("rose"), 2);
    w().AssignId(vitrine->gameObject(), 21);
    vitrine->purchaserGameObject->tutorialEvent.AddCall(tutorial, "MoveNext",
                                                        static_cast<int>(Path::BuyVitrine));
    Registry({Rec(vitrine, false, true)});
  };
  auto fresh = [&] {
    NewWorld();
    for (const char* key : {Magazines::MagazinesSaveKey, Tutorial::currentTutorialSavekey,
                            Tutorial::tutorialCompletition})
      engine::SaveStore::Main().DeleteKey(key);
    StoreMoney(12);
  };

  fresh();
  build();
  MoveTo(player, pad);
  int boughtAt = 0;
  for (int f = 1; f <= 200 && !vitrine->IsBought(); ++f) {
    Frames(1);
    boughtAt = f;
  }
  ASSERT_TRUE(vitrine->IsBought());
  EXPECT_EQ(tutorial->currentTutorialIndex, 1);

  int advanced = 0;
  for (int frames = boughtAt - 2; frames <= boughtAt + 2; ++frames)
    for (bool midFrame : {false, true}) {
      SCOPED_TRACE((midFrame ? "killed in frame " : "killed after frame ") +
                   std::to_string(frames));
      fresh();
      engine::SaveStore::Main().Close();
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        save.Reopen();
        auto* killer = w().CreateObject("killer")->AddComponent<KillInLateUpdate>();
        killer->SetEnabled(false);
        build();
        MoveTo(player, pad);
        Frames(frames - 1);
        killer->SetEnabled(midFrame);
        Frames(1);
        _exit(0);  // no clean-up: what is not in the file now is lost
      }
      int status = 0;
      waitpid(child, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      NewWorld();
      build();
      Frames(1);  // the registry sets its stations up before the first frame
      const bool stepSaved = tutorial->currentTutorialIndex == 1;
      EXPECT_EQ(stepSaved, vitrine->IsBought());
      advanced += stepSaved;
    }
  EXPECT_GT(advanced, 0);
  EXPECT_LT(advanced, 10);
}

}  // namespace
