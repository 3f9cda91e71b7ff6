#pragma once

#include <string>

#include "engine/platform/EventAnalytics.h"
#include "game/core/Singleton.h"

// Turns what the player does into named analytics events with their parameters, hands
// them to the event analytics service and writes a readable copy to the log. Level and
// tutorial events are sent at once; purchases and ad events travel in the service's batches.
class AppMetricaManager : public Project::Internal::Singleton<AppMetricaManager> {
 public:
  void LevelStart(int levelNumber);
  void LevelFinish(int levelNumber);
  void TutorialCompletedStep(const std::string& tutorialStepName);
  void MoneySpendEvent(const std::string& type, const std::string& item, const std::string& source);
  // `internet` is 1 when the device reports a reachable network, else 0 (any other value
  // counts as reachable).
  void VideoAdsAvailable(const std::string& adsType, const std::string& placement,
                         const std::string& result, int internet, const std::string& ad_network);
  void VideoAdsStarted(const std::string& adsType, const std::string& placement, int internet,
                       const std::string& ad_network);
  void VideoAdsWatch(const std::string& adsType, const std::string& placement,
                     const std::string& result, int internet, const std::string& ad_network);

  // `parameters` may be null (an event without any).
  void ReportEvent(const std::string& eventName, const engine::AnalyticsParams* parameters,
                   bool reportFromBuffer);
  void ShowEventDebug(const std::string& eventName, const engine::AnalyticsParams* parameters);

  engine::EventAnalytics& _appMetrica() const { return engine::EventAnalytics::Instance(); }

 private:
  void VideoEvent(const char* eventName, const std::string& adsType, const std::string& placement,
                  const std::string& result, int internet, const std::string& ad_network);
};
