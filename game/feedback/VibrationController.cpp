/*
 * Looks up a haptic preset by key, starts it and holds a busy flag until the preset's delay has
 * run out. Requests that arrive while the flag is set, or while vibration is disabled, are dropped
 * rather than queued. The presets and the enabled switch are archived, but the busy flag is not.
 */
#include "game/feedback/VibrationController.h"

#include "engine/base/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/tween/Tweens.h"

MEADOW_COMPONENT(VibrationController);
MEADOW_METHOD(VibrationController, PlayVibration);
MEADOW_METHOD(VibrationController, ChangeVibrationState);

void VibrationController::VibrationPreset::Serialize(engine::Archive& a) {
  a("key", key)("type", type)("delay", delay)("impact", impact)("amplitude", amplitude);
}

// Searches in list order, so of two presets with the same key the first wins. The pointer refers
// into pressets and is valid only until that vector changes.
const VibrationController::VibrationPreset* VibrationController::FindVibrationPressetByKey(
    const std::string& key) const {
  for (const VibrationPreset& p : pressets)
    if (p.key == key) return &p;
  return pressets.empty() ? nullptr : &pressets.front();
}

void VibrationController::PlayVibration(const std::string& key) {
  if (!vibrationEnabled || vibrationCurrentlyRunning) return;
  const VibrationPreset* preset = FindVibrationPressetByKey(key);
  if (!preset) return;  // nothing to play: the service stays free
  vibrationCurrentlyRunning = true;
  if (preset->type >= 0 && preset->type <= 8)
    engine::Haptics::Play(static_cast<engine::HapticPattern>(preset->type));
  else
    engine::Haptics::PlayCustom(static_cast<int>(preset->impact),
                                static_cast<float>(preset->amplitude) / 255.0f);
  // The delay does not postpone the vibration; it is how long further requests are refused.
  // Realtime keeps the release independent of the game's time scale.
  engine::Tweens::DelayedCall(this, preset->delay, [this] {
    vibrationCurrentlyRunning = false;
  }).SetRealtime(true);
  engine::Log::Info("Vibration runned and completed!");
}

void VibrationController::Serialize(engine::Archive& a) {
  a("pressets", pressets)("vibrationEnabled", vibrationEnabled);
}
