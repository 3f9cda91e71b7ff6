/*
 * Each public event method builds a parameter list on the stack and passes its address to
 * ReportEvent, the single way out to the service and the log. The last argument chooses the
 * urgency: true flushes the service's buffer right after the event, false leaves it for a later
 * batch. The three ad events first go through VideoEvent, which gives them one common set of
 * parameters.
 */
#include "game/services/AppMetricaManager.h"

#include <cstdint>

#include "engine/base/Log.h"
#include "engine/scene/ComponentType.h"

MEADOW_COMPONENT(AppMetricaManager);

namespace {
// These two fix the value's type, text or 64-bit integer, so a call site cannot send a number as
// text by accident.
engine::AnalyticsParam Text(const char* key, const std::string& value) {
  return {key, value};
}
engine::AnalyticsParam Number(const char* key, int64_t value) {
  return {key, value};
}
}  // namespace

void AppMetricaManager::LevelStart(int levelNumber) {
  engine::AnalyticsParams p{Number("level_number", levelNumber)};
  // Flushed at once, so the event does not wait in the buffer if the player leaves during the
  // level.
  ReportEvent("level_start", &p, true);
}

void AppMetricaManager::LevelFinish(int levelNumber) {
  engine::AnalyticsParams p{Number("level_number", levelNumber)};
  ReportEvent("level_finish", &p, true);
}

void AppMetricaManager::TutorialCompletedStep(const std::string& tutorialStepName) {
  engine::AnalyticsParams p{Text("step_name", tutorialStepName)};
  ReportEvent("tutorial", &p, true);
}

void AppMetricaManager::MoneySpendEvent(const std::string& type, const std::string& item,
                                        const std::string& source) {
  engine::AnalyticsParams p{Text("type", type), Text("item", item), Text("source", source)};
  ReportEvent("purchase", &p, false);
}

// Shared by the three ad events so that their keys and types stay identical; a key changed here
// changes in all of them.
void AppMetricaManager::VideoEvent(const char* eventName, const std::string& adsType,
                                   const std::string& placement, const std::string& result,
                                   int internet, const std::string& ad_network) {
  // Sent as a number, 0 or 1, never as a truth value.
  engine::AnalyticsParams p{Text("ads_type", adsType), Text("placement", placement),
                            Text("result", result), Number("internet", internet != 0 ? 1 : 0),
                            Text("ad_network", ad_network)};
  ReportEvent(eventName, &p, false);
}

void AppMetricaManager::VideoAdsAvailable(const std::string& adsType, const std::string& placement,
                                          const std::string& result, int internet,
                                          const std::string& ad_network) {
  VideoEvent("video_ads_triggered", adsType, placement, result, internet, ad_network);
}

void AppMetricaManager::VideoAdsStarted(const std::string& adsType, const std::string& placement,
                                        int internet, const std::string& ad_network) {
  // A started ad has no outcome yet, so the result is fixed and callers do not supply one.
  VideoEvent("video_ads_started", adsType, placement, "start", internet, ad_network);
}

void AppMetricaManager::VideoAdsWatch(const std::string& adsType, const std::string& placement,
                                      const std::string& result, int internet,
                                      const std::string& ad_network) {
  // A click and a finished view both arrive under this name; only the result, such as "clicked" or
  // "watched", separates them.
  VideoEvent("video_ads_completed", adsType, placement, result, internet, ad_network);
}

void AppMetricaManager::ReportEvent(const std::string& eventName,
                                    const engine::AnalyticsParams* parameters,
                                    bool reportFromBuffer) {
  // Gives a null list something to refer to; being static and const, one empty list serves every
  // call.
  static const engine::AnalyticsParams kNone;
  _appMetrica().ReportEvent(eventName, parameters ? *parameters : kNone);
  // Must follow the report, or the flush would leave this event behind in the buffer.
  if (reportFromBuffer) _appMetrica().SendEventsBuffer();
  ShowEventDebug(eventName, parameters);
}

void AppMetricaManager::ShowEventDebug(const std::string& eventName,
                                       const engine::AnalyticsParams* parameters) {
  engine::Log::Info("<color=yellow>Event " + eventName + " raported!</color>");
  // Receives the caller's original pointer, not the empty list, so an event without parameters
  // logs its name alone.
  if (!parameters) return;
  engine::Log::Info("<color=yellow>With parameters : </color>");
  for (const engine::AnalyticsParam& p : *parameters)
    engine::Log::Info("<color=yellow>" + p.key + " -- " + engine::AnalyticsText(p.value) +
                      "</color>");
}
