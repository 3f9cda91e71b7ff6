#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Stand-in of a game analytics service: business and ad events and named timers. What it
// is sent stays in memory and in the log (Info); nothing leaves the machine.
class GameAnalytics {
 public:
  enum class AdAction { Undefined, Clicked, Show, FailedShow, RewardReceived, Request, Loaded };
  enum class AdType { Undefined, Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };
  enum class AdError {
    Undefined,
    Unknown,
    Offline,
    NoFill,
    InternalError,
    InvalidRequest,
    UnableToPrecache
  };

  // Throws std::runtime_error when set to fail (see SetInitializeFailure).
  static void Initialize();
  static bool initialized();

  static void NewBusinessEvent(std::string_view currency, int amount, std::string_view itemType,
                               std::string_view itemId, std::string_view cartType);
  static void NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                         std::string_view placement);
  static void NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                         std::string_view placement, AdError noAdReason);
  static void NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                         std::string_view placement, int64_t durationMs);

  // Named timers of real time; a paused timer does not count. Stop returns the elapsed
  // milliseconds (0 for a timer that is not running) and forgets the timer.
  static void StartTimer(std::string_view name);
  static void PauseTimer(std::string_view name);
  static void ResumeTimer(std::string_view name);
  static int64_t StopTimer(std::string_view name);
  static bool TimerRunning(std::string_view name);

  // What the service was sent, one readable line each, oldest first.
  static const std::vector<std::string>& sent();
  // The next Initialize throws with this text (empty: succeeds); also forgets all state.
  static void Reset(std::string initializeFailure = {});
};

}  // namespace engine
