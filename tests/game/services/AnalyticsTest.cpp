/*
 * Checks what the game's analytics, tracker and social start-up components hand to their services.
 * Analytics events enter a buffer shared by the whole process and go from there into a record
 * file, which Recorded reads back as text; test::LastEvent also sees an event that is still
 * buffered. Because that buffer and file outlive a single test, the fixture empties both before it
 * adds its component. The tracker and social services are static too, so their tests call Reset
 * before each scenario.
 */
#include <fstream>
#include <functional>

#include "engine/platform/GameAnalytics.h"
#include "engine/platform/SocialSdk.h"
#include "engine/time/Time.h"
#include "game/services/AppMetricaManager.h"
#include "game/services/FacebookInitializer.h"
#include "game/services/GameAnalitycsTracker.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/game/GameWorld.h"
#include "tests/support/AnalyticsRecord.h"

namespace {

using engine::EventAnalytics;
using engine::LogLevel;

class AnalyticsTest : public test::GameWorld {
 protected:
  AnalyticsTest() {
    // Sending must come before the removal: the other way round, leftover events would be written
    // into the fresh record and counted by this test.
    EventAnalytics::Instance().SendEventsBuffer();  // nothing of an earlier test in this save
    std::filesystem::remove(EventAnalytics::RecordPath());
    metrica = Object("analytics")->AddComponent<AppMetricaManager>();
  }
  // Reads the file anew on each call and turns each event into one line, its name followed by
  // key=value pairs, so whole events can be compared as strings.
  static std::vector<std::string> Recorded() {
    std::vector<std::string> out;
    for (auto& e : EventAnalytics::ReadRecord(EventAnalytics::RecordPath()))
      out.push_back(test::Describe(e));
    return out;
  }
  AppMetricaManager* metrica = nullptr;
};

// Every event the game sends: its name, its parameters in order, and whether it goes out
// at once or waits for the service's batch.
TEST_F(AnalyticsTest, EveryEventCarriesItsParametersInOrderAndOnlyLevelAndTutorialGoAtOnce) {
  // The atOnce flag says whether the record grows during the call itself. The connection value is
  // also varied: 7 goes in for the watched video and must come out as 1.
  struct Case {
    std::function<void(AppMetricaManager&)> report;
    std::string event;
    bool atOnce;
  } cases[] = {
      {[](auto& m) { m.LevelStart(1); }, "level_start level_number=1", true},
      {[](auto& m) { m.LevelFinish(3); }, "level_finish level_number=3", true},
      {[](auto& m) { m.TutorialCompletedStep("BuyPomp"); }, "tutorial step_name=BuyPomp", true},
      {[](auto& m) { m.MoneySpendEvent("buy_menu", "hire_Cashier", "ads"); },
       "purchase type=buy_menu item=hire_Cashier source=ads", false},
      {[](auto& m) { m.VideoAdsAvailable("rewarded", "hire_worker", "fail", 0, "stand-in"); },
       "video_ads_triggered ads_type=rewarded placement=hire_worker result=fail internet=0 "
       "ad_network=stand-in",
       false},
      {[](auto& m) { m.VideoAdsStarted("interstitial", "interstitial_show", true, "net"); },
       "video_ads_started ads_type=interstitial placement=interstitial_show result=start "
       "internet=1 ad_network=net",
       false},
      {[](auto& m) { m.VideoAdsWatch("rewarded", "boost_x2_money", "watched", 7, "net"); },
       "video_ads_completed ads_type=rewarded placement=boost_x2_money result=watched "
       "internet=1 ad_network=net",
       false},
  };
  // The order of the cases matters. An event sent at once takes the buffered ones along, so an
  // immediate case placed after a buffered one would add more than one line to the record.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    size_t recordedBefore = Recorded().size();
    c.report(*metrica);
    EXPECT_EQ(test::LastEvent(), c.event);
    EXPECT_EQ(Recorded().size(), recordedBefore + (c.atOnce ? 1 : 0));
  }
  // The record a person reads holds "internet" as a number, never as a truth value.
  metrica->LevelStart(1);
  // The level start just before flushed the video events that the loop had left in the buffer;
  // without it the file would hold no "internet" value to look for.
  std::ifstream in(EventAnalytics::RecordPath());
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(text.find(R"("internet":0)"), std::string::npos);
  EXPECT_NE(text.find(R"("internet":1)"), std::string::npos);
  EXPECT_EQ(text.find("true"), std::string::npos);
}

TEST_F(AnalyticsTest, TheLogCopyNamesTheEventAndEachParameterInOrder) {
  test::LogCapture log;
  metrica->MoneySpendEvent("buy_shop", "RoseVitrine", "cash");
  // With null parameters only the event's own line is logged, without the "With parameters"
  // heading.
  metrica->ReportEvent("empty", nullptr, false);
  std::vector<std::string> lines;
  for (auto& l : log.lines) lines.push_back(l.text);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Event purchase raported!", "With parameters : ", "type -- buy_shop",
                       "item -- RoseVitrine", "source -- cash", "Event empty raported!"}));
}

// The service's own batching: a full batch, a batch that waited long enough, a pause, a
// quit and the end of the world each send what is buffered; nothing is left behind.
TEST_F(AnalyticsTest, BufferedEventsGoOutInBatchesOnTimeAndWhenTheGameStops) {
  // A purchase waits in the buffer, so the record grows only when something triggers a send, and
  // each step below can be tied to one trigger.
  auto purchase = [&] { metrica->MoneySpendEvent("buy_shop", "Bed", "cash"); };
  // Counting from 1 leaves the batch one event short, so the purchase after the loop is the one
  // that fills it.
  for (size_t i = 1; i < EventAnalytics::kBatchSize; ++i) purchase();
  EXPECT_TRUE(Recorded().empty());
  purchase();
  EXPECT_EQ(Recorded().size(), EventAnalytics::kBatchSize);
  EXPECT_TRUE(EventAnalytics::Instance().buffered().empty());

  purchase();
  // One second short of the batch time, the lone purchase must still wait; the 2 s step then
  // crosses the limit.
  world.Step(static_cast<float>(EventAnalytics::kBatchSeconds) - 1);
  EXPECT_EQ(Recorded().size(), EventAnalytics::kBatchSize);
  world.Step(2);
  EXPECT_EQ(Recorded().size(), EventAnalytics::kBatchSize + 1);

  purchase();
  world.BroadcastPause(false);  // a resume sends nothing
  EXPECT_EQ(Recorded().size(), EventAnalytics::kBatchSize + 1);
  world.BroadcastPause(true);
  EXPECT_EQ(Recorded().size(), EventAnalytics::kBatchSize + 2);
  purchase();
  world.BroadcastQuit();
  EXPECT_EQ(Recorded().size(), EventAnalytics::kBatchSize + 3);
  {
    // The second world lives only for this block. Its destruction is what sends the purchase,
    // which is then read back as the last line of the record.
    engine::World other;
    metrica->MoneySpendEvent("buy_shop", "Last", "cash");
  }
  EXPECT_EQ(test::Describe(EventAnalytics::ReadRecord(EventAnalytics::RecordPath()).back()),
            "purchase type=buy_shop item=Last source=cash");
  // The second world had taken over as the current one, so the fixture's own world is put back
  // before it is torn down.
  world.MakeCurrent();
}

TEST_F(AnalyticsTest, ALineTornByAKillCostsOnlyItselfOnReadingAndWriting) {
  metrica->LevelStart(1);
  { std::ofstream(EventAnalytics::RecordPath(), std::ios::app) << R"({"event":"level_fi)"; }
  // The fragment above ends without a newline. The writer has to begin a fresh line, or this event
  // would be glued to the fragment and lost with it on reading.
  metrica->LevelFinish(1);
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"level_start level_number=1",
                                                  "level_finish level_number=1"}));
}

TEST_F(AnalyticsTest, TheGameAnalyticsTrackerStartsByItselfOrReportsWhyItCouldNot) {
  struct Case {
    std::string failure;
    // A manual start leaves the tracker uninitialised without an error, while a failed start logs
    // exactly one.
    bool manual, initialized;
    int errors;
  } cases[] = {{"", false, true, 0}, {"", true, false, 0}, {"no key", false, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure + (c.manual ? " manual" : ""));
    engine::GameAnalytics::Reset(c.failure);
    test::LogCapture log;
    engine::GameObject* g = Object("tracker");
    // The batch delays the component's start until EndBatch, so it sees the manual flag; otherwise
    // it would start with the default.
    world.BeginBatch();
    auto* tracker = g->AddComponent<GameAnalitycsTracker>();
    tracker->manualInitialization = c.manual;
    world.EndBatch();
    Frame();
    EXPECT_EQ(tracker->Initialized(), c.initialized);
    // Expected in all three cases, so surviving a scene load does not depend on a successful
    // start.
    EXPECT_TRUE(g->survivesSceneLoad());
    EXPECT_EQ(log.Count(LogLevel::Error, "initialization failed", "no key"), c.errors);
    // Sends of an uninitialised tracker only log.
    tracker->SendBusinessEvent({"cash", 10, "worker", "hire_Cashier", "menu"});
    EXPECT_EQ(engine::GameAnalytics::sent().size(), c.initialized ? 1u : 0u);
    EXPECT_EQ(log.Count(LogLevel::Error, "not initialized"), c.initialized ? 0 : 1);
  }
}

TEST_F(AnalyticsTest, TheTrackerTimesOneRewardedPlacementAtATime) {
  engine::GameAnalytics::Reset();
  auto* tracker = Object("tracker")->AddComponent<GameAnalitycsTracker>();
  Frame();
  ASSERT_TRUE(tracker->Initialized());
  EXPECT_EQ(tracker->GetElapsedTime(), 0);
  tracker->StartTrakingTime("boost_x2_money");
  // Only one placement is timed at a time, so starting the second must stop the first or its timer
  // would run on unnoticed.
  tracker->StartTrakingTime("hire_worker");  // stops the first timer
  EXPECT_FALSE(engine::GameAnalytics::TimerRunning("boost_x2_money"));
  // A pause followed by a resume must leave the current placement's timer running.
  world.BroadcastPause(true);
  world.BroadcastPause(false);
  EXPECT_TRUE(engine::GameAnalytics::TimerRunning("hire_worker"));
  using A = engine::GameAnalytics;
  tracker->SendAdEventWithTimeTracking({A::AdAction::RewardReceived, A::AdType::RewardedVideo,
                                        "net", "hire_worker", false, A::AdError::Undefined});
  // Sending with time tracking ends the measurement: the placement is forgotten and its timer
  // stopped, ready for the next one.
  EXPECT_FALSE(tracker->currentRewardedVideoPlacement.has_value());
  EXPECT_FALSE(engine::GameAnalytics::TimerRunning("hire_worker"));
  tracker->SendAdEvent({A::AdAction::FailedShow, A::AdType::RewardedVideo, "net", "hire_worker",
                        true, A::AdError::NoFill});
  // The first event carries the measured duration and the second the reason no ad was shown.
  // Starting timers sends nothing, so there are just two.
  ASSERT_EQ(engine::GameAnalytics::sent().size(), 2u);
  EXPECT_NE(engine::GameAnalytics::sent()[0].find("duration"), std::string::npos);
  EXPECT_NE(engine::GameAnalytics::sent()[1].find("no-ad reason"), std::string::npos);
}

TEST_F(AnalyticsTest, TheSocialStartReportsTheActivationOrLogsItsFailure) {
  struct Case {
    bool already, fails, manual;
    int activations, errors;
  } cases[] = {{false, false, false, 1, 0},
               {true, false, false, 2, 0},
               {false, true, false, 0, 1},
               {false, false, true, 0, 0}};
  for (const Case& c : cases) {
    engine::SocialSdk::Reset(c.fails);
    if (c.already) engine::SocialSdk::Init({}, {}), engine::SocialSdk::ActivateApp();
    test::LogCapture log;
    engine::GameObject* g = Object("social");
    world.BeginBatch();
    g->AddComponent<FacebookInitializer>()->manualInitialization = c.manual;
    world.EndBatch();
    // No frame is stepped first, so the component must have started as the batch closed.
    EXPECT_EQ(engine::SocialSdk::activations(), c.activations);
    EXPECT_EQ(log.Count(LogLevel::Error, "InitCallback()"), c.errors);
  }
  // While the service covers the game, game time stands still; a callback arriving after
  // the component is gone changes nothing.
  engine::SocialSdk::Reset();
  engine::GameObject* g = Object("social");
  g->AddComponent<FacebookInitializer>();
  // The argument tells whether the game is visible: false stops game time and true brings it back
  // to 1.
  engine::SocialSdk::RaiseHide(false);
  EXPECT_EQ(engine::Time::timeScale(), 0);
  engine::SocialSdk::RaiseHide(true);
  EXPECT_EQ(engine::Time::timeScale(), 1);
  world.DestroyImmediate(g);
  // Had the destroyed component still been listening, this would set the time scale to 0 and stop
  // the game with nobody left to restart it.
  engine::SocialSdk::RaiseHide(false);
  EXPECT_EQ(engine::Time::timeScale(), 1);
}

}  // namespace
