/*
 * Draws the boost countdown: a panel that fades in and out, a slider and an mm:ss label. ShowTimer
 * sets the slider's range for the whole boost, UpdateTimer then takes the remaining seconds, and
 * CloseTimer fades the panel out.
 */
#include "game/staff/UIManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/staff/ManagerWindowOpen.h"
#include "game/ui/NoMoneyPopUp.h"
#include "game/ui/TeleportUI.h"

MEADOW_COMPONENT(UIManager);

void UIManager::FadeTimer(float to) {
  engine::PanelGroup* group = timer.Get();
  if (!group) return;
  engine::Tweens::Kill(group);  // a fade still running would pull the other way afterwards
  // The group is also the tween's target, which is how the Kill above finds a fade still running.
  engine::Tweens::Float(
      group, [group] { return group->alpha; }, [group](float a) { group->alpha = a; }, to, kFade);
}

void UIManager::ShowTimer(int timerValue) {
  FadeTimer(1);
  if (!sliderTimer) return;
  sliderTimer->wholeNumbers = true;
  sliderTimer->maxValue = static_cast<float>(timerValue);
  sliderTimer->SetValueWithoutNotify(static_cast<float>(timerValue));
}

void UIManager::CloseTimer() {
  FadeTimer(0);
}

void UIManager::UpdateTimer(float currentTime, int spriteType) {
  // A slow last frame can overshoot the end; the bar never reads below zero.
  const int seconds = std::max(0, static_cast<int>(currentTime));
  _duration = static_cast<float>(seconds);
  if (sliderTimer) sliderTimer->SetValueWithoutNotify(_duration);
  // The starting values of -1 make the first call write the label. After that, 75 seconds with
  // sprite 1 gives "<sprite=1> 01:15".
  if (!timerLable || (seconds == _shownSeconds && spriteType == _shownSprite)) return;
  _shownSeconds = seconds;
  _shownSprite = spriteType;
  char text[48];
  std::snprintf(text, sizeof text, "<sprite=%d> %02d:%02d", spriteType, seconds / 60, seconds % 60);
  timerLable->text.assign(text);
}

void UIManager::Serialize(engine::Archive& a) {
  a("noMoneyPopUp", noMoneyPopUp)("managerWindow", managerWindow)("teleportWindow", teleportWindow)(
      "timerLable", timerLable)("timer", timer)("sliderTimer", sliderTimer);
}
