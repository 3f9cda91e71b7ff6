#pragma once

#include <string>

#include "engine/base/Event.h"
#include "engine/platform/AdNetwork.h"
#include "game/core/Singleton.h"

// The game's one contact with the ads service: keeps an interstitial and a rewarded ad
// loaded, shows an interstitial on a timer and a rewarded ad on request, and reports every
// step to analytics.
//
// Requesters subscribe a reward handler to RewardedAdViwedEvent and a clean-up handler to
// RewardedAdFailEvent, call ShowRewardedAd(placement), grant in the first and unsubscribe
// both in either. The fail event means the attempt is over: no ad ready, a load or display
// failure, or the ad closed (also after its reward). With disableAds neither is raised.
class ADSManager : public Project::Internal::Singleton<ADSManager> {
 public:
  static constexpr const char* DOUBLE_CUSTOMERS_PLACEMENT = "boost_x2_customers";
  static constexpr const char* DOUBLE_MONEY_PLACEMENT = "boost_x2_money";
  static constexpr const char* UPGRADE_WORKER = "upgrade_worker";
  static constexpr const char* POMP_AUTOMATION = "pomp_automation";
  static constexpr const char* HIRE_WORKER = "hire_worker";
  static constexpr const char* INTER_PLACEMENT = "interstitial_show";

  engine::Event<> RewardedAdViwedEvent;
  engine::Event<> RewardedAdFailEvent;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string SDK_KEY;
  int interstitialDelay = 40;
  bool showMediationDebugger = false;
  bool disableAds = false;
  bool addShown = false;

  void ShowRewardedAd(const std::string& placement);
  void ShowInterstitial();
  void ShowMediationDebuggerWindow();
  void InitializeInterstitialAds();
  void LoadInterstitial();
  void InitializeRewardedAds();
  void LoadRewardedAd();

  int interstitialRetryAttempt() const { return _interstitialRetryAttempt; }
  int rewardedRetryAttempt() const { return _rewardedRetryAttempt; }
  float lastInterstitialTime() const { return _lastInterstitialTime; }
  const std::string& lastAddNetwork() const { return _lastAddNetwork; }
  const std::string& lastRewardedNetwork() const { return _lastRewardedNetwork; }

  void Start() override;
  void Update() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::AdNetwork& Network();
  int Internet();
  void OnSdkInitialized();

  void OnInterstitialLoadedEvent(const std::string& adUnitId, const engine::AdInfo& info);
  void OnInterstitialFailedEvent(const std::string& adUnitId, const engine::AdError& error);
  void InterstitialFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& error,
                                        const engine::AdInfo& info);
  void OnInterstitialDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& info);
  void OnInterstitialClickedEvent(const std::string& adUnitId, const engine::AdInfo& info);
  void OnInterstitialDismissedEvent(const std::string& adUnitId, const engine::AdInfo& info);
  void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& info);

  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const engine::AdInfo& info);
  void OnRewardedAdFailedEvent(const std::string& adUnitId, const engine::AdError& error);
  void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const engine::AdError& error,
                                        const engine::AdInfo& info);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const engine::AdInfo& info);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const engine::AdInfo& info);
  void OnRewardedAdDismissedEvent(const std::string& adUnitId, const engine::AdInfo& info);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const engine::AdInfo& info);
  void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const engine::AdInfo& info);

  std::string _lastAddNetwork;
  std::string _lastRewardedNetwork;
  int _interstitialRetryAttempt = 0;
  int _rewardedRetryAttempt = 0;
  int _initialDelay = 0;
  float _lastInterstitialTime = 0;
  std::string _rewardedPlacement;
};
