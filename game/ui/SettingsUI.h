/*
 * Holds both settings as flags that start on, are loaded at Start and then follow the toggles.
 */
#pragma once

#include "engine/ui/Toggle.h"
#include "game/ui/UIPanel.h"

// The settings window with its sound and vibration switches, remembered in the save store.
class SettingsUI : public UIPanel {
 public:
  // Saved values are found by this text; changing it makes the setting fall back to on.
  static constexpr const char* VibrationSavekey = "VIBRATION_SAVEKEY";
  static constexpr const char* SoudSavekey = "SOUND_SAVEKEY";

  engine::Ref<engine::Toggle> vibration;
  engine::Ref<engine::Toggle> sound;

  void LoadSettings();
  void ShowPopUP();
  // ShowPopUP switches either way, so this closes the window only when it is open.
  void CloseByKey() override { ShowPopUP(); }
  void ToggleVibration();
  void ToggleSound();
  void ApplySettings();
  void SaveSettings();

  bool vibrationOn() const { return _vibration; }
  bool soundOn() const { return _sound; }

  void Start() override { LoadSettings(); }
  void Serialize(engine::Archive& a) override;

 private:
  void TellServices();

  bool _vibration = true;
  bool _sound = true;
};
