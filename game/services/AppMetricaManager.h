#pragma once

#include <string>

#include "game/core/Singleton.h"

// Analytics events. The reporting back-end arrives with the analytics work; a scene
// without this component reports nothing.
class AppMetricaManager : public Project::Internal::Singleton<AppMetricaManager> {
 public:
  void LevelStart(int level) { Report("level_start " + std::to_string(level)); }
  void LevelFinish(int level) { Report("level_finish " + std::to_string(level)); }
  void MoneySpendEvent(const std::string& type, const std::string& item,
                       const std::string& currency) {
    Report("purchase " + type + " " + item + " " + currency);
  }
  void VideoAdsAvailable(const std::string& adsType, const std::string& placement,
                         const std::string& result, int internet, const std::string& ad_network) {
    Report("video_ads_triggered " + adsType + " " + placement + " " + result + " " +
           std::to_string(internet) + " " + ad_network);
  }
  void VideoAdsStarted(const std::string& adsType, const std::string& placement, int internet,
                       const std::string& ad_network) {
    Report("video_ads_started " + adsType + " " + placement + " start " +
           std::to_string(internet) + " " + ad_network);
  }
  void VideoAdsWatch(const std::string& adsType, const std::string& placement,
                     const std::string& result, int internet, const std::string& ad_network) {
    Report("video_ads_completed " + adsType + " " + placement + " " + result + " " +
           std::to_string(internet) + " " + ad_network);
  }
  const std::string& lastEvent() const { return _lastEvent; }
  int reportCount() const { return _reports; }

 private:
  void Report(std::string event) {
    _lastEvent = std::move(event);
    ++_reports;
  }
  std::string _lastEvent;
  int _reports = 0;
};
