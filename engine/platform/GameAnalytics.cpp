/*
 * Keeps analytics calls in one process-wide state, reached through Tracker. Each event becomes a
 * line of text that is logged and added to a list, and named timers add up running time across
 * pauses. Events and timers work whether or not Initialize was called. None of the functions takes
 * a lock around the state, so callers must not use them from several threads at once.
 */
#include "engine/platform/GameAnalytics.h"

#include <stdexcept>

#include "engine/base/Log.h"

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// counted holds the finished stretches; since is the start of the current one and means something
// only while the timer is not paused.
struct Timer {
  Clock::duration counted{};
  Clock::time_point since;
  bool paused = false;
};

struct AnalyticsState {
  bool initialized = false;
  std::string failure;
  std::unordered_map<std::string, Timer> timers;
  std::vector<std::string> sent;
};

AnalyticsState& Tracker() {
  static AnalyticsState state;
  return state;
}

void Send(std::string line) {
  // Logged first, because the move below gives the text away.
  Log::Info("game analytics: " + line);
  Tracker().sent.push_back(std::move(line));
}

std::string AdLine(GameAnalytics::AdAction action, GameAnalytics::AdType type, std::string_view sdk,
                   std::string_view placement) {
  return Str("ad action ", static_cast<int>(action), " type ", static_cast<int>(type), " sdk ", sdk,
             " placement ", placement);
}

}  // namespace

void GameAnalytics::Initialize() {
  if (!Tracker().failure.empty()) throw std::runtime_error(Tracker().failure);
  Tracker().initialized = true;
}

bool GameAnalytics::initialized() {
  return Tracker().initialized;
}

void GameAnalytics::NewBusinessEvent(std::string_view currency, int amount,
                                     std::string_view itemType, std::string_view itemId,
                                     std::string_view cartType) {
  Send(Str("business ", currency, " ", amount, " ", itemType, " ", itemId, " ", cartType));
}

void GameAnalytics::NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                               std::string_view placement) {
  Send(AdLine(action, type, sdkName, placement));
}

void GameAnalytics::NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                               std::string_view placement, AdError noAdReason) {
  Send(AdLine(action, type, sdkName, placement) +
       Str(" no-ad reason ", static_cast<int>(noAdReason)));
}

void GameAnalytics::NewAdEvent(AdAction action, AdType type, std::string_view sdkName,
                               std::string_view placement, int64_t durationMs) {
  Send(AdLine(action, type, sdkName, placement) + Str(" duration ", durationMs, " ms"));
}

void GameAnalytics::StartTimer(std::string_view name) {
  // Starting a name already in use replaces its timer and counts from zero again.
  Tracker().timers[std::string(name)] = Timer{{}, Clock::now(), false};
}

void GameAnalytics::PauseTimer(std::string_view name) {
  auto it = Tracker().timers.find(std::string(name));
  // A second pause must do nothing, or the time since the same start would be added twice.
  if (it == Tracker().timers.end() || it->second.paused) return;
  it->second.counted += Clock::now() - it->second.since;
  it->second.paused = true;
}

void GameAnalytics::ResumeTimer(std::string_view name) {
  auto it = Tracker().timers.find(std::string(name));
  if (it == Tracker().timers.end() || !it->second.paused) return;
  // A new stretch starts here, which leaves out the pause: 2 s running, 5 s paused and 1 s running
  // stop at about 3000 ms.
  it->second.since = Clock::now();
  it->second.paused = false;
}

int64_t GameAnalytics::StopTimer(std::string_view name) {
  auto it = Tracker().timers.find(std::string(name));
  if (it == Tracker().timers.end()) return 0;
  // Copied, because the erase destroys the entry the iterator points to.
  Timer t = it->second;
  Tracker().timers.erase(it);
  // A paused timer already has its last stretch in counted.
  if (!t.paused) t.counted += Clock::now() - t.since;
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.counted).count();
}

bool GameAnalytics::TimerRunning(std::string_view name) {
  // True for a paused timer too, until StopTimer or Reset removes it.
  return Tracker().timers.count(std::string(name)) != 0;
}

const std::vector<std::string>& GameAnalytics::sent() {
  return Tracker().sent;
}

void GameAnalytics::Reset(std::string initializeFailure) {
  Tracker() = AnalyticsState{};
  // Set after the state is replaced, which would wipe it. The text stays until the next Reset, so
  // each Initialize before then throws.
  Tracker().failure = std::move(initializeFailure);
}

}  // namespace engine
