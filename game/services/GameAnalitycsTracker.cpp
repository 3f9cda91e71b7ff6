/*
 * Guards the analytics service behind an initialized flag: sends are dropped with a logged error
 * until initialization has succeeded. Alongside, it runs at most one named timer for a rewarded
 * video, whose placement doubles as the timer's key. StartTrakingTime opens it, pausing the app
 * suspends it, and GetElapsedTime closes it.
 */
#include "game/services/GameAnalitycsTracker.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(GameAnalitycsTracker);

using engine::GameAnalytics;

void GameAnalitycsTracker::Start() {
  currentRewardedVideoPlacement.reset();
  if (!manualInitialization) InitializeGameAnalitycs();
  gameObject()->DontDestroyOnLoad();
}

void GameAnalitycsTracker::InitializeGameAnalitycs() {
  // A failure in the service is logged and leaves the flag false; it does not escape into Start,
  // so the object is still kept across scenes.
  try {
    GameAnalytics::Initialize();
    _initialized = true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Game analytics initialization failed: ") + e.what());
    _initialized = false;
  }
}

bool GameAnalitycsTracker::CheckInitiallization() {
  if (_initialized) return true;
  engine::Log::Error("Game analytics is not initialized");
  return false;
}

void GameAnalitycsTracker::SendBusinessEvent(const BusinessEventProperties& p) {
  if (!CheckInitiallization()) return;
  GameAnalytics::NewBusinessEvent(p.currency, p.amount, p.itemType, p.itemId, p.cartType);
}

void GameAnalitycsTracker::SendAdEvent(const AdEventProperties& p) {
  if (!CheckInitiallization()) return;
  // The reason is passed on only for events marked as errors; otherwise noAdReason is ignored.
  if (p.isError)
    GameAnalytics::NewAdEvent(p.adAction, p.adType, p.adSdkName, p.adPlacement, p.noAdReason);
  else
    GameAnalytics::NewAdEvent(p.adAction, p.adType, p.adSdkName, p.adPlacement);
}

void GameAnalitycsTracker::SendAdEventWithTimeTracking(const AdEventProperties& p) {
  if (!CheckInitiallization()) return;
  // Reading the time also ends the timer, so a second event without a new StartTrakingTime carries
  // 0.
  GameAnalytics::NewAdEvent(p.adAction, p.adType, p.adSdkName, p.adPlacement, GetElapsedTime());
}

void GameAnalitycsTracker::StartTrakingTime(const std::string& rewardedVideoPlacement) {
  // Stops the timer of an earlier placement first, since its key is about to be overwritten.
  if (currentRewardedVideoPlacement) GameAnalytics::StopTimer(*currentRewardedVideoPlacement);
  currentRewardedVideoPlacement = rewardedVideoPlacement;
  GameAnalytics::StartTimer(rewardedVideoPlacement);
}

int64_t GameAnalitycsTracker::GetElapsedTime() {
  if (!_initialized || !currentRewardedVideoPlacement) return 0;
  // The key is taken out before the reset because StopTimer still needs it. A moved-from optional
  // still holds a value, so without the reset it would look as if a timer were running.
  std::string placement = std::move(*currentRewardedVideoPlacement);
  currentRewardedVideoPlacement.reset();
  return GameAnalytics::StopTimer(placement);
}

void GameAnalitycsTracker::OnApplicationPause(bool paused) {
  if (!currentRewardedVideoPlacement) return;
  if (paused)
    GameAnalytics::PauseTimer(*currentRewardedVideoPlacement);
  else
    GameAnalytics::ResumeTimer(*currentRewardedVideoPlacement);
}

void GameAnalitycsTracker::Serialize(engine::Archive& a) {
  a("manualInitialization", manualInitialization);
}
