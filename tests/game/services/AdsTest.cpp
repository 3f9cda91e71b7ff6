/*
 * Drives the ads manager over a scripted ad network in a live scene and checks what reaches the
 * requester, the analytics record and the network's load counter. A test builds the scene with
 * Build, scripts an outcome, calls Request and then steps frames by hand, because the network
 * answers in later frames and not inside the call. The journal keeps the order in which the
 * requester's handlers ran, while granted and failed count them. The tests at the end leave the
 * manager out and check the network's own promises.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/AdNetwork.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Asset.h"
#include "game/services/ADSManager.h"
#include "game/services/AppMetricaManager.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/support/AnalyticsRecord.h"
#include "tests/support/TempSave.h"

namespace {

using engine::AdErrorCode;
using engine::AdFormat;
using engine::AdView;

constexpr const char* kInter = "inter-unit";
constexpr const char* kReward = "reward-unit";

// A scene with the ads manager and analytics over a scripted stand-in network, and a
// requester that follows the rewarded-ad protocol.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No settings file anywhere unless a test configures the network itself.
    engine::AssetDatabase::Clear();
    engine::AssetDatabase::SetFileLoader({});
  }

  // With instant set, a shown ad plays itself out within a few frames; without it, a card counts
  // down and waits for CloseCard. Passing configure as false leaves the network without settings,
  // so loads fail with NoNetwork.
  void Build(bool instant = true, bool configure = true) {
    network().SetInstant(instant);
    if (configure) {
      engine::AdNetworkConfig c;
      c.adUnits = {kInter, kReward};
      // Zero delays make both ads ready within three frames, and a fill of 1 makes a load succeed
      // unless ScriptLoad says otherwise, so outcomes rest on the scripts and not on chance.
      c.initializeDelay = 0;
      c.loadDelay = 0;
      c.interstitialFill = 1;
      c.rewardedFill = 1;
      network().Configure(c);
    }
    auto* g = world.CreateObject("ads");
    analytics = g->AddComponent<AppMetricaManager>();
    // The batch holds back the manager's start until EndBatch. Without it the component would
    // start before its unit ids and key are set.
    world.BeginBatch();
    ads = g->AddComponent<ADSManager>();
    ads->InterstitialAdUnitId = kInter;
    ads->RewardedAdUnitId = kReward;
    ads->SDK_KEY = "key";
    world.EndBatch();
  }
  engine::AdNetwork& network() { return world.System<engine::AdNetwork>(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Frame(kFrame);
  }
  // Rounds to the nearest whole frame: 3.9 s at 0.02 s a frame is 195 frames, and the added half
  // keeps float error from cutting that to 194.
  void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

  // The requester: grants in the reward handler, cleans up in either.
  void Request(const std::string& placement) {
    // Only the counts restart here; the journal runs on through a test, so a second request would
    // append to it.
    granted = failed = 0;
    // Both handlers go in before the show call, since a request with no ready ad raises the fail
    // event inside ShowRewardedAd.
    ads->RewardedAdViwedEvent.Add([this] {
      ++granted;
      journal.push_back("viewed");
    });
    ads->RewardedAdFailEvent.Add([this] {
      ++failed;
      journal.push_back("fail");
      // The fail event also marks the close of a watched ad, which makes it the one place where an
      // attempt surely ends. Clearing in the viewed handler as well would lose the closing call.
      ads->RewardedAdViwedEvent.Clear();
      ads->RewardedAdFailEvent.Clear();
    });
    ads->ShowRewardedAd(placement);
  }

  // Events reported to analytics in this test's save: its record and what is buffered.
  static int Reported() { return static_cast<int>(test::ReportedEvents().size()); }

  static constexpr float kFrame = 0.02f;
  test::TempSave save;  // outlives the world, which sends the analytics buffer as it ends
  engine::World world;
  ADSManager* ads = nullptr;
  AppMetricaManager* analytics = nullptr;
  int granted = 0, failed = 0;
  std::vector<std::string> journal;
};

TEST_F(AdsTest, RewardedWatchedToTheEndGrantsOnceThenClosesAndReloads) {
  Build();
  Frames(3);  // initialised, both ads loaded
  network().ScriptView(AdFormat::Rewarded, AdView::WatchedClicked);
  const int loads = network().loadRequests(AdFormat::Rewarded);
  Request(ADSManager::HIRE_WORKER);
  EXPECT_EQ(test::LastEvent(),
            "video_ads_triggered ads_type=rewarded placement=hire_worker result=success internet=1 "
            "ad_network=standin");
  EXPECT_TRUE(journal.empty());  // nothing inside the request itself
  Frames(1);
  EXPECT_EQ(test::LastEvent(),
            "video_ads_started ads_type=rewarded placement=hire_worker result=start internet=1 "
            "ad_network=standin");
  // Taken after the trigger and start events, so the difference below covers just the frame in
  // which the view ends.
  const int before = Reported();
  Frames(1);
  // The tap, then the reward; the close comes after it and grants nothing more.
  EXPECT_EQ(Reported(), before + 2);
  EXPECT_EQ(test::LastEvent(),
            "video_ads_completed ads_type=rewarded placement=hire_worker result=watched internet=1 "
            "ad_network=standin");
  // The closing "fail" follows the reward and only runs the requester's cleanup, so failed is 1
  // here although the reward was granted.
  EXPECT_EQ(journal, (std::vector<std::string>{"viewed", "fail"}));
  EXPECT_EQ(granted, 1);
  EXPECT_EQ(ads->RewardedAdViwedEvent.Count() + ads->RewardedAdFailEvent.Count(), 0u);
  // Closing asks for one new ad straight away, and with no load delay it is ready a frame later.
  EXPECT_EQ(network().loadRequests(AdFormat::Rewarded), loads + 1);
  Frames(1);
  EXPECT_TRUE(network().IsReady(AdFormat::Rewarded, kReward));
}

// One frame is too short for initialising and loading, so the attempt fails inside the call with a
// single event. The five frames that follow give the ads time to load, and the ended attempt must
// not come back to life.
TEST_F(AdsTest, ARequestWithoutAReadyAdFailsAtOnceAndGrantsNothing) {
  Build();
  Frames(1);
  // Before the service reports itself initialised nothing is loaded.
  Request(ADSManager::POMP_AUTOMATION);
  EXPECT_EQ(journal, (std::vector<std::string>{"fail"}));
  EXPECT_EQ(Reported(), 1);
  EXPECT_EQ(test::LastEvent(),
            "video_ads_triggered ads_type=rewarded placement=pomp_automation result=fail "
            "internet=1 ad_network=standin");
  Frames(5);
  EXPECT_EQ(granted, 0);
  EXPECT_EQ(Reported(), 1);
}

TEST_F(AdsTest, DisabledAdsRaiseNothingAndShowNoInterstitial) {
  Build();
  // Set after the manager has started, so the flag has to be honoured at each request and not just
  // at start-up.
  ads->disableAds = true;
  Frames(3);
  Request(ADSManager::UPGRADE_WORKER);
  // Long enough for the default interstitial countdown to run out, which the addShown check below
  // depends on.
  Seconds(45);
  EXPECT_TRUE(journal.empty());
  // The requester's handlers stay subscribed, as nothing ended the attempt.
  EXPECT_EQ(ads->RewardedAdViwedEvent.Count(), 1u);
  EXPECT_EQ(Reported(), 0);
  EXPECT_FALSE(network().cardShown());
  EXPECT_TRUE(ads->addShown);  // due, refused, and never due again
}

TEST_F(AdsTest, DisplayFailureEndsTheAttemptAndReloadsAtOnce) {
  Build();
  Frames(3);
  network().ScriptView(AdFormat::Rewarded, AdView::DisplayFailed);
  const int loads = network().loadRequests(AdFormat::Rewarded);
  Request(ADSManager::DOUBLE_MONEY_PLACEMENT);
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"fail"}));
  // The new load comes in the same frame as the failure, without the waiting time that failed
  // loads get.
  EXPECT_EQ(network().loadRequests(AdFormat::Rewarded), loads + 1);
  // The trigger stays the last event: it said success because an ad was ready, and a display
  // failure adds no event of its own.
  EXPECT_EQ(test::LastEvent(),
            "video_ads_triggered ads_type=rewarded placement=boost_x2_money result=success "
            "internet=1 ad_network=standin");
}

TEST_F(AdsTest, ClosedEarlyGivesNoReward) {
  Build();
  Frames(3);
  network().ScriptView(AdFormat::Rewarded, AdView::ClosedEarly);
  Request(ADSManager::DOUBLE_CUSTOMERS_PLACEMENT);
  Frames(3);
  EXPECT_EQ(journal, (std::vector<std::string>{"fail"}));
  // The start event stays last, since a view closed early reports no completion.
  EXPECT_EQ(test::LastEvent(),
            "video_ads_started ads_type=rewarded placement=boost_x2_customers result=start "
            "internet=1 ad_network=standin");
}

// Times between consecutive load requests of one format while every load fails.
class BackoffTest : public AdsTest, public ::testing::WithParamInterface<AdFormat> {};

TEST_P(BackoffTest, FailedLoadsRetryAfterDoublingDelaysUpTo64Seconds) {
  const AdFormat format = GetParam();
  Build(false);
  ads->interstitialDelay = 100000;  // no interstitial falls due meanwhile
  // Eight failures are scripted, so the ninth load falls back to the configured fill of 1 and
  // succeeds.
  for (int i = 0; i < 8; ++i) network().ScriptLoad(format, AdErrorCode::NoFill);
  test::LogCapture log;
  int rewardedFails = 0;
  ads->RewardedAdFailEvent.Add([&] { ++rewardedFails; });
  std::vector<int> gaps;
  int last = 0, frame = 0, seen = 0;
  // The frame limit only stops a broken retry from looping for ever: 20000 frames are 400 s, while
  // the expected gaps add up to 254 s.
  while (gaps.size() < 8 && frame < 20000) {
    world.Frame(kFrame);
    ++frame;
    if (network().loadRequests(format) > seen) {
      seen = network().loadRequests(format);
      // The first request has no predecessor, so nine requests give eight gaps. Rounding to whole
      // seconds absorbs the odd frame between a failure and its retry.
      if (seen > 1) gaps.push_back(static_cast<int>((frame - last) * kFrame + 0.5f));
      last = frame;
    }
  }
  // The gap after failure n is 2 to the power n, with n held at 6: failure 3 waits 8 s, failures
  // 6, 7 and 8 wait 64 s.
  EXPECT_EQ(gaps, (std::vector<int>{2, 4, 8, 16, 32, 64, 64, 64}));
  const bool rewarded = format == AdFormat::Rewarded;
  EXPECT_EQ(log.Count(engine::LogLevel::Info,
                      rewarded ? "Rewarded ad failed to load with error code: NoFill"
                               : "Interstitial failed to load with error code: NoFill"),
            8);
  // A failed rewarded load raises the fail event even when nobody has asked for a view, so a
  // subscriber can hear it outside an attempt of its own.
  EXPECT_EQ(rewardedFails, rewarded ? 8 : 0);
  // The ninth load fills and the count starts again.
  Frames(2);
  EXPECT_EQ(rewarded ? ads->rewardedRetryAttempt() : ads->interstitialRetryAttempt(), 0);
  EXPECT_TRUE(network().IsReady(format, rewarded ? kReward : kInter));
}

INSTANTIATE_TEST_SUITE_P(Formats, BackoffTest,
                         ::testing::Values(AdFormat::Interstitial, AdFormat::Rewarded));

TEST_F(AdsTest, InterstitialComesEveryDelayOfFrameTimeAfterTheLastWasDisplayed) {
  Build();
  ads->interstitialDelay = 4;
  // Stops just short of the 4 s delay; the next 0.2 s carries the clock to 4.1 s and over it.
  Seconds(3.9f);
  EXPECT_EQ(Reported(), 0);
  Seconds(0.2f);
  // Due, shown, displayed (the countdown restarts in full), watched and closed.
  EXPECT_EQ(Reported(), 3);
  EXPECT_EQ(test::LastEvent(),
            "video_ads_completed ads_type=interstitial placement=interstitial_show result=watched "
            "internet=1 ad_network=standin");
  EXPECT_FALSE(ads->addShown);
  // The clock is now at 7.9 s. The second ad is due 4 s after the first was displayed, so it
  // arrives only in the 0.3 s step, with three more events.
  Seconds(3.8f);
  EXPECT_EQ(Reported(), 3);
  Seconds(0.3f);
  EXPECT_EQ(Reported(), 6);
}

TEST_F(AdsTest, ADueInterstitialThatIsNotReadyHoldsTheCountdownUntilOneLoads) {
  Build();
  ads->interstitialDelay = 1;
  network().ScriptLoad(AdFormat::Interstitial, AdErrorCode::NoFill);  // retried after 2 s
  Seconds(1.5f);
  EXPECT_EQ(test::LastEvent(),
            "video_ads_triggered ads_type=interstitial placement=interstitial_show result=fail "
            "internet=1 ad_network=standin");
  EXPECT_TRUE(ads->addShown);
  // The countdown fell due at 1 s and stays there, although 1.5 s have passed, until an ad can be
  // shown.
  EXPECT_FLOAT_EQ(ads->lastInterstitialTime(), 1);
  // Brings the clock to 2.3 s, past the retry at about 2 s; the waiting interstitial then shows
  // without a new countdown.
  Seconds(0.8f);
  EXPECT_EQ(test::LastEvent(),
            "video_ads_completed ads_type=interstitial placement=interstitial_show result=watched "
            "internet=1 ad_network=standin");
  EXPECT_FALSE(ads->addShown);
}

TEST_F(AdsTest, TheCardCountsDownThenPaysThenWaitsForTheCloseButton) {
  Build(false);
  // Starts from the settings Build made, so the unit ids and fills survive and only the countdown
  // changes.
  engine::AdNetworkConfig c = network().Configuration();
  c.rewardedCountdown = 3;
  network().Configure(c);
  Frames(3);
  Request(ADSManager::HIRE_WORKER);
  Frames(2);
  ASSERT_TRUE(network().cardShown());
  ASSERT_NE(network().cardObject(), nullptr);
  EXPECT_FALSE(network().closeButtonShown());
  EXPECT_FALSE(network().CloseCard());  // no close during the countdown
  // About 2.54 s into a 3 s countdown, so no reward yet; the next second passes the end.
  Seconds(2.5f);
  EXPECT_EQ(granted, 0);
  Seconds(1);
  EXPECT_EQ(granted, 1);
  // The fail event belongs to the close, so it must not come while the card is still up.
  EXPECT_EQ(failed, 0);
  EXPECT_TRUE(network().closeButtonShown());
  Seconds(10);  // the card stays until the player closes it
  EXPECT_TRUE(network().cardShown());
  EXPECT_TRUE(network().CloseCard());
  EXPECT_EQ(journal, (std::vector<std::string>{"viewed", "fail"}));
  Frames(1);
  EXPECT_EQ(network().cardObject(), nullptr);
}

TEST_F(AdsTest, WithoutANetworkEveryPathFailsAndNothingHangs) {
  test::LogCapture log;
  Build(true, false);  // no settings asset anywhere: no ad service
  Seconds(0.5f);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Ad network", "unavailable"), 1);
  // One line for each format. Half a second is less than the first retry delay of 2 s, so only the
  // first loads are counted.
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "failed to load with error code: NoNetwork"), 2);
  Request(ADSManager::HIRE_WORKER);
  EXPECT_EQ(journal, (std::vector<std::string>{"fail"}));
  EXPECT_EQ(test::LastEvent(),
            "video_ads_triggered ads_type=rewarded placement=hire_worker result=fail internet=0 "
            "ad_network=standin");
}

// The guarantees the manager relies on, on the network alone.
TEST(AdNetworkTest, EveryRequestIsAnsweredOnceAndNeverInsideTheCall) {
  engine::World world;
  auto& net = world.System<engine::AdNetwork>();
  engine::AdNetworkConfig c;
  c.loadDelay = 1;
  c.rewardedFill = 0.5f;
  net.Configure(c);
  // Success and failure feed the same counter, so the totals hold whichever way the fill of 0.5
  // falls: 20 loads must give 20 answers and 2 shows must give 2.
  int answers = 0, shows = 0;
  auto& cb = net.Callbacks(AdFormat::Rewarded);
  cb.Loaded.Add([&](const std::string&, const engine::AdInfo&) { ++answers; });
  cb.LoadFailed.Add([&](const std::string&, const engine::AdError&) { ++answers; });
  cb.Displayed.Add([&](const std::string&, const engine::AdInfo&) { ++shows; });
  cb.DisplayFailed.Add(
      [&](const std::string&, const engine::AdError&, const engine::AdInfo&) { ++shows; });
  net.Initialize();
  for (int i = 0; i < 20; ++i) net.Load(AdFormat::Rewarded, "u");
  // Asked for while the loads are still pending, so even a show with nothing ready has to be
  // answered, and later.
  net.Show(AdFormat::Rewarded, "u");
  net.Show(AdFormat::Rewarded, "u");
  EXPECT_EQ(answers + shows, 0);
  // 100 frames of 0.02 s make 2 s, twice the load delay.
  for (int i = 0; i < 100; ++i) world.Frame(0.02f);
  EXPECT_EQ(answers, 20);
  EXPECT_EQ(shows, 2);
}

TEST(AdNetworkTest, HostileSettingsAreBroughtIntoRange) {
  engine::World world;
  auto& net = world.System<engine::AdNetwork>();
  engine::AdNetworkConfig c;
  // NaN compares false with both ends of a range, so a plain clamp would let it through; it must
  // read back as 0.
  c.loadDelay = std::numeric_limits<float>::quiet_NaN();
  c.rewardedCountdown = -5;
  c.interstitialCountdown = 1e30f;
  c.rewardedFill = 7;
  net.Configure(c);
  EXPECT_EQ(net.Configuration().loadDelay, 0);
  EXPECT_EQ(net.Configuration().rewardedCountdown, 0);
  EXPECT_EQ(net.Configuration().interstitialCountdown, 3600);
  EXPECT_EQ(net.Configuration().rewardedFill, 1);
}

}  // namespace
