#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/GameAnalytics.h"
#include "engine/scene/Component.h"

// Starts the game analytics service before the first frame (unless started by hand) and
// keeps its object across scene loads. Its send and timing operations are ready for use
// but the game does not call them.
class GameAnalitycsTracker : public engine::Component {
 public:
  struct BusinessEventProperties {
    std::string currency;
    int amount = 0;
    std::string itemType;
    std::string itemId;
    std::string cartType;
  };
  struct AdEventProperties {
    engine::GameAnalytics::AdAction adAction = engine::GameAnalytics::AdAction::Undefined;
    engine::GameAnalytics::AdType adType = engine::GameAnalytics::AdType::Undefined;
    std::string adSdkName;
    std::string adPlacement;
    bool isError = false;
    engine::GameAnalytics::AdError noAdReason = engine::GameAnalytics::AdError::Undefined;
  };

  bool manualInitialization = false;
  // The placement whose rewarded-video timer runs; none while no timer runs.
  std::optional<std::string> currentRewardedVideoPlacement;

  bool Initialized() const { return _initialized; }

  void InitializeGameAnalitycs();
  bool CheckInitiallization();
  void SendBusinessEvent(const BusinessEventProperties& eventProperties);
  void SendAdEvent(const AdEventProperties& eventProperties);
  void SendAdEventWithTimeTracking(const AdEventProperties& eventProperties);
  void StartTrakingTime(const std::string& rewardedVideoPlacement);
  int64_t GetElapsedTime();

  void Start() override;
  void OnApplicationPause(bool paused) override;
  void Serialize(engine::Archive& a) override;

 private:
  bool _initialized = false;
};
