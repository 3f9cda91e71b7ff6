/*
 * Keeps two settings in step between the toggles, the services that obey them and the save store.
 * Start loads the stored values and pushes them outward; a toggle change returns through its
 * handler, which reads the toggle, informs the services and saves both values.
 */
#include "game/ui/SettingsUI.h"

#include "engine/save/SaveStore.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/VibrationController.h"

MEADOW_COMPONENT(SettingsUI);
MEADOW_METHOD(SettingsUI, ShowPopUP);
MEADOW_METHOD(SettingsUI, ToggleVibration);
MEADOW_METHOD(SettingsUI, ToggleSound);

void SettingsUI::LoadSettings() {
  engine::SaveStore& store = engine::SaveStore::Main();
  // Both values are read before either toggle is set, because a toggle's change handler saves
  // both: with sound stored as off, an unread _sound would still be true and overwrite it.
  _vibration = store.GetBool(VibrationSavekey, true);
  _sound = store.GetBool(SoudSavekey, true);
  // The services learn the loaded states through the toggles' change handlers; a toggle
  // already in the loaded state raises nothing, so they are told here as well.
  if (vibration) vibration->SetIsOn(_vibration);
  if (sound) sound->SetIsOn(_sound);
  TellServices();
}

void SettingsUI::TellServices() {
  if (auto* v = VibrationController::Instance()) v->vibrationEnabled = _vibration;
  if (auto* a = AudioManager::Instance()) a->audioEnabled = _sound;
}

void SettingsUI::ShowPopUP() {
  SwitchPanelHard();
  AudioManager::Play("ButtonPress_Sound");
}

void SettingsUI::ToggleVibration() {
  // Without a toggle the setting keeps its value.
  if (vibration) _vibration = vibration->isOn();
  ApplySettings();
}

void SettingsUI::ToggleSound() {
  if (sound) _sound = sound->isOn();
  ApplySettings();
}

void SettingsUI::ApplySettings() {
  TellServices();
  SaveSettings();
}

void SettingsUI::SaveSettings() {
  engine::SaveStore& store = engine::SaveStore::Main();
  store.SetBool(VibrationSavekey, _vibration);
  store.SetBool(SoudSavekey, _sound);
}

void SettingsUI::Serialize(engine::Archive& a) {
  a("vibration", vibration)("sound", sound);
}
