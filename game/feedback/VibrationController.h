#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Singleton.h"

// Plays haptic presets by key through the haptics library, one at a time.
class VibrationController : public Project::Internal::Singleton<VibrationController> {
 public:
  struct VibrationPreset {
    std::string key;
    int type = 9;  // 0..8 built-in patterns, 9 none, 10 custom
    float delay = 0;
    int64_t impact = 0;  // ms of a custom pulse
    int amplitude = 0;   // 0..255
    void Serialize(engine::Archive& a);
  };

  std::vector<VibrationPreset> pressets;
  bool vibrationEnabled = true;
  bool vibrationCurrentlyRunning = false;

  void PlayVibration(const std::string& key);
  // PlayVibration on the scene's controller, if it has one.
  static void Play(const std::string& key) {
    if (VibrationController* vibration = Instance()) vibration->PlayVibration(key);
  }
  // The preset of exactly that key, else the first preset; nullptr when there is none.
  const VibrationPreset* FindVibrationPressetByKey(const std::string& key) const;
  void ChangeVibrationState(bool state) { vibrationEnabled = state; }

  void Serialize(engine::Archive& a) override;
};
