/*
 * Start hooks the network's initialized notification, whose handler subscribes the callbacks of
 * both formats and requests the first ads. From then on the callbacks keep the cycle going: a
 * closed ad or a display failure requests the next load at once, a failed load requests it after a
 * growing delay. Update counts down to the next interstitial, and addShown holds that countdown at
 * its full length from the moment an ad is due until a callback clears the flag. Rewarded ads have
 * no timer: a request shows a ready ad or raises the fail event.
 */
#include "game/services/ADSManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/services/AppMetricaManager.h"

MEADOW_COMPONENT(ADSManager);

namespace {

// Sent as the ads_type parameter, which is what tells the two formats apart in the shared ad
// events.
constexpr const char* kInterstitial = "interstitial";
constexpr const char* kRewarded = "rewarded";

// May be null when no analytics object exists, so the result is tested at each use and ads work
// without it.
AppMetricaManager* Analytics() {
  return AppMetricaManager::Instance();
}

// 2, 4, 8, ... 64 seconds after the 1st, 2nd, 3rd, ... consecutive failure.
float RetryDelay(int attempt) {
  // The third failure gives 1 << 3 = 8 seconds. The upper clamp holds the delay at 64 however long
  // the failures go on, and keeps the shift within the width of an int.
  return static_cast<float>(1 << std::clamp(attempt, 0, 6));
}

}  // namespace

engine::AdNetwork& ADSManager::Network() {
  return world().System<engine::AdNetwork>();
}

// Asked anew for each report, so an event carries the network state of its own moment.
int ADSManager::Internet() {
  return Network().InternetReachable() ? 1 : 0;
}

void ADSManager::Start() {
  engine::AdNetwork& network = Network();
  // Removing first keeps a single subscription if Start runs again on the same object. The handler
  // must be in place before Initialize, or a notification raised during that call would be missed.
  network.InitializedEvent.Remove(this, &ADSManager::OnSdkInitialized);
  network.InitializedEvent.Add(this, &ADSManager::OnSdkInitialized);
  network.SetSdkKey(SDK_KEY);
  network.Initialize();
  _lastAddNetwork = _lastRewardedNetwork = network.Configuration().networkName;
  _lastInterstitialTime = static_cast<float>(interstitialDelay);
  _initialDelay = interstitialDelay;
}

void ADSManager::OnSdkInitialized() {
  // One notification per start; a second one (a new scene's manager) must not subscribe twice.
  Network().InitializedEvent.Remove(this, &ADSManager::OnSdkInitialized);
  // The first loads wait for this notification, so nothing is requested from a network that has
  // not reported itself ready.
  InitializeInterstitialAds();
  InitializeRewardedAds();
  ShowMediationDebuggerWindow();
}

void ADSManager::ShowMediationDebuggerWindow() {
  if (showMediationDebugger) Network().ShowMediationDebugger();
}

// Handlers are added before the load is requested, so an answer that comes at once still finds
// them. Nothing is removed first, unlike in Start, so this belongs to a single call per manager.
void ADSManager::InitializeInterstitialAds() {
  engine::AdCallbacks& c = Network().Callbacks(engine::AdFormat::Interstitial);
  c.Loaded.Add(this, &ADSManager::OnInterstitialLoadedEvent);
  c.LoadFailed.Add(this, &ADSManager::OnInterstitialFailedEvent);
  c.DisplayFailed.Add(this, &ADSManager::InterstitialFailedToDisplayEvent);
  c.Hidden.Add(this, &ADSManager::OnInterstitialDismissedEvent);
  c.RevenuePaid.Add(this, &ADSManager::OnInterstitialRevenuePaidEvent);
  c.Displayed.Add(this, &ADSManager::OnInterstitialDisplayedEvent);
  c.Clicked.Add(this, &ADSManager::OnInterstitialClickedEvent);
  LoadInterstitial();
}

// Same order as for interstitials. Closing the ad and earning the reward arrive as two separate
// callbacks, each with its own handler.
void ADSManager::InitializeRewardedAds() {
  engine::AdCallbacks& c = Network().Callbacks(engine::AdFormat::Rewarded);
  c.Loaded.Add(this, &ADSManager::OnRewardedAdLoadedEvent);
  c.LoadFailed.Add(this, &ADSManager::OnRewardedAdFailedEvent);
  c.DisplayFailed.Add(this, &ADSManager::OnRewardedAdFailedToDisplayEvent);
  c.Displayed.Add(this, &ADSManager::OnRewardedAdDisplayedEvent);
  c.Clicked.Add(this, &ADSManager::OnRewardedAdClickedEvent);
  c.Hidden.Add(this, &ADSManager::OnRewardedAdDismissedEvent);
  c.RewardReceived.Add(this, &ADSManager::OnRewardedAdReceivedRewardEvent);
  c.RevenuePaid.Add(this, &ADSManager::OnRewardedAdRevenuePaidEvent);
  LoadRewardedAd();
}

void ADSManager::LoadInterstitial() {
  Network().Load(engine::AdFormat::Interstitial, InterstitialAdUnitId);
}

void ADSManager::LoadRewardedAd() {
  Network().Load(engine::AdFormat::Rewarded, RewardedAdUnitId);
}

// Each frame either holds, fires or counts. With interstitialDelay at 40 and frames of 0.5 s, 80
// frames bring the countdown to 0 and the 81st asks for the ad.
void ADSManager::Update() {
  if (addShown) {
    _lastInterstitialTime = static_cast<float>(interstitialDelay);
  } else if (_lastInterstitialTime <= 0) {
    addShown = true;
    // Held from now on, not from the next frame: a network that displays within a frame
    // must not find the countdown still at zero and be asked again.
    _lastInterstitialTime = static_cast<float>(interstitialDelay);
    ShowInterstitial();
  } else {
    _lastInterstitialTime -= engine::Time::deltaTime();
  }
}

// Called by the countdown and again by the loaded callback. With disableAds it returns before
// touching the flag or analytics, and a flag already set by Update stays set, which keeps the
// countdown held.
void ADSManager::ShowInterstitial() {
  if (disableAds) return;
  addShown = true;
  engine::AdNetwork& network = Network();
  const bool ready = network.IsReady(engine::AdFormat::Interstitial, InterstitialAdUnitId);
  // Reported whether or not an ad is ready. After a "fail" addShown stays true, and that is how
  // OnInterstitialLoadedEvent knows an ad is still owed.
  if (auto* analytics = Analytics())
    analytics->VideoAdsAvailable(kInterstitial, INTER_PLACEMENT, ready ? "success" : "fail",
                                 Internet(), _lastAddNetwork);
  if (ready) network.Show(engine::AdFormat::Interstitial, InterstitialAdUnitId);
}

void ADSManager::ShowRewardedAd(const std::string& placement) {
  if (disableAds) return;
  engine::AdNetwork& network = Network();
  const bool ready = network.IsReady(engine::AdFormat::Rewarded, RewardedAdUnitId);
  // The callbacks do not carry the placement, so it is kept here for their reports. It must be
  // stored before Show, because the displayed callback reads it.
  _rewardedPlacement = placement;
  if (auto* analytics = Analytics())
    analytics->VideoAdsAvailable(kRewarded, placement, ready ? "success" : "fail", Internet(),
                                 _lastRewardedNetwork);
  // With no ad ready the fail event is raised inside this very call, so a requester has to
  // subscribe before calling.
  if (network.IsReady(engine::AdFormat::Rewarded, RewardedAdUnitId))
    network.Show(engine::AdFormat::Rewarded, RewardedAdUnitId);
  else
    RewardedAdFailEvent.Invoke();
}

// Interstitial callbacks.

void ADSManager::OnInterstitialLoadedEvent(const std::string&, const engine::AdInfo& info) {
  engine::Log::Info("Interstitial loaded");
  _lastAddNetwork = info.networkName;
  // A success ends the run of failures: the next one waits 2 seconds again.
  _interstitialRetryAttempt = 0;
  // An interstitial that was due when none was ready is shown as soon as one loads;
  // otherwise the countdown would stay held for the rest of the session.
  if (addShown) ShowInterstitial();
}

void ADSManager::OnInterstitialFailedEvent(const std::string&, const engine::AdError& error) {
  // Counted before the delay is computed, so the first failure waits 2 seconds and not 1.
  ++_interstitialRetryAttempt;
  const float delay = RetryDelay(_interstitialRetryAttempt);
  engine::Log::Info(std::string("Interstitial failed to load with error code: ") +
                    engine::AdErrorName(error.code));
  engine::Tweens::DelayedCall(this, delay, [this] { LoadInterstitial(); });
  // Gives up an interstitial that was due: the countdown, held at its full length, starts running
  // again. If none was due, the countdown simply goes on.
  addShown = false;
}

void ADSManager::InterstitialFailedToDisplayEvent(const std::string&,
                                                  const engine::AdError& error,
                                                  const engine::AdInfo&) {
  engine::Log::Info(std::string("Interstitial failed to display with error code: ") +
                    engine::AdErrorName(error.code));
  // Reloads without the growing delay, which applies to failed loads only.
  LoadInterstitial();
  addShown = false;
}

void ADSManager::OnInterstitialDisplayedEvent(const std::string&, const engine::AdInfo& info) {
  engine::Log::Info("Interstitial revenue displayed");
  if (auto* analytics = Analytics())
    analytics->VideoAdsStarted(kInterstitial, INTER_PLACEMENT, Internet(), info.networkName);
  // The interval to the next interstitial therefore runs from the display of this one, not from
  // its closing.
  addShown = false;
}

void ADSManager::OnInterstitialClickedEvent(const std::string&, const engine::AdInfo& info) {
  if (auto* analytics = Analytics())
    analytics->VideoAdsWatch(kInterstitial, INTER_PLACEMENT, "clicked", Internet(),
                             info.networkName);
}

// Interstitials have no reward callback, so any closing counts as "watched". The next ad is
// requested now to have the whole interval for loading.
void ADSManager::OnInterstitialDismissedEvent(const std::string&, const engine::AdInfo& info) {
  engine::Log::Info("Interstitial dismissed");
  addShown = false;
  if (auto* analytics = Analytics())
    analytics->VideoAdsWatch(kInterstitial, INTER_PLACEMENT, "watched", Internet(),
                             info.networkName);
  LoadInterstitial();
}

void ADSManager::OnInterstitialRevenuePaidEvent(const std::string&, const engine::AdInfo&) {
  engine::Log::Info("Interstitial revenue paid");
}

// Rewarded callbacks.

void ADSManager::OnRewardedAdLoadedEvent(const std::string&, const engine::AdInfo& info) {
  engine::Log::Info("Rewarded ad loaded");
  // Nothing is shown from here, unlike for interstitials: a request that found no ad has already
  // ended with the fail event.
  _lastRewardedNetwork = info.networkName;
  _rewardedRetryAttempt = 0;
}

void ADSManager::OnRewardedAdFailedEvent(const std::string&, const engine::AdError& error) {
  ++_rewardedRetryAttempt;
  const float delay = RetryDelay(_rewardedRetryAttempt);
  engine::Log::Info(std::string("Rewarded ad failed to load with error code: ") +
                    engine::AdErrorName(error.code));
  // Raised for every failed load, including a background retry that no requester asked for.
  RewardedAdFailEvent.Invoke();
  engine::Tweens::DelayedCall(this, delay, [this] { LoadRewardedAd(); });
}

void ADSManager::OnRewardedAdFailedToDisplayEvent(const std::string&,
                                                  const engine::AdError& error,
                                                  const engine::AdInfo&) {
  engine::Log::Info(std::string("Rewarded ad failed to display with error code: ") +
                    engine::AdErrorName(error.code));
  RewardedAdFailEvent.Invoke();
  LoadRewardedAd();
}

void ADSManager::OnRewardedAdDisplayedEvent(const std::string&, const engine::AdInfo& info) {
  engine::Log::Info("Rewarded ad displayed");
  if (auto* analytics = Analytics())
    analytics->VideoAdsStarted(kRewarded, _rewardedPlacement, Internet(), info.networkName);
}

void ADSManager::OnRewardedAdClickedEvent(const std::string&, const engine::AdInfo& info) {
  engine::Log::Info("Rewarded ad clicked");
  if (auto* analytics = Analytics())
    analytics->VideoAdsWatch(kRewarded, _rewardedPlacement, "clicked", Internet(),
                             info.networkName);
}

// The one place that raises RewardedAdViwedEvent. An ad closed without this callback ends with the
// fail event alone.
void ADSManager::OnRewardedAdReceivedRewardEvent(const std::string&, const engine::AdInfo& info) {
  engine::Log::Info("Rewarded ad received reward");
  if (auto* analytics = Analytics())
    analytics->VideoAdsWatch(kRewarded, _rewardedPlacement, "watched", Internet(),
                             info.networkName);
  RewardedAdViwedEvent.Invoke();
}

void ADSManager::OnRewardedAdDismissedEvent(const std::string&, const engine::AdInfo&) {
  engine::Log::Info("Rewarded ad dismissed");
  // Raised on every closing, rewarded or not; a requester that has been granted its reward is
  // expected to have unsubscribed by then.
  RewardedAdFailEvent.Invoke();
  LoadRewardedAd();
}

void ADSManager::OnRewardedAdRevenuePaidEvent(const std::string&, const engine::AdInfo&) {
  engine::Log::Info("Rewarded ad revenue paid");
}

// Only the configured fields pass through the archive. The countdown, retry counts, network names
// and addShown start afresh in each instance.
void ADSManager::Serialize(engine::Archive& a) {
  a("InterstitialAdUnitId", InterstitialAdUnitId)("RewardedAdUnitId", RewardedAdUnitId)(
      "SDK_KEY", SDK_KEY)("interstitialDelay", interstitialDelay)(
      "showMediationDebugger", showMediationDebugger)("disableAds", disableAds);
}
