#pragma once

#include <string>

#include "game/core/Singleton.h"

// Analytics events. The reporting back-end arrives with the analytics work; a scene
// without this component reports nothing.
class AppMetricaManager : public Project::Internal::Singleton<AppMetricaManager> {
 public:
  void LevelStart(int level) { _lastEvent = "level_start " + std::to_string(level); }
  void LevelFinish(int level) { _lastEvent = "level_finish " + std::to_string(level); }
  void MoneySpendEvent(const std::string& type, const std::string& item,
                       const std::string& currency) {
    _lastEvent = "purchase " + type + " " + item + " " + currency;
  }
  const std::string& lastEvent() const { return _lastEvent; }

 private:
  std::string _lastEvent;
};
