#pragma once

#include "engine/scene/Object.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Singleton.h"

class ManagerWindowOpen;
class NoMoneyPopUp;
class TeleportUI;

// Where the rest of the game finds the shared windows; it also draws the boost countdown.
class UIManager : public Project::Internal::Singleton<UIManager> {
 public:
  engine::Ref<NoMoneyPopUp> noMoneyPopUp;
  engine::Ref<ManagerWindowOpen> managerWindow;
  engine::Ref<TeleportUI> teleportWindow;
  engine::Ref<engine::Text> timerLable;
  engine::Ref<engine::PanelGroup> timer;
  engine::Ref<engine::Slider> sliderTimer;

  // Fades the countdown in, its slider full at `timerValue` seconds.
  void ShowTimer(int timerValue);
  void CloseTimer();
  // The boost's icon and the seconds left as mm:ss; the slider follows.
  void UpdateTimer(float currentTime, int spriteType);
  float duration() const { return _duration; }

  void Serialize(engine::Archive& a) override;

  static constexpr float kFade = 0.5f;

 private:
  void FadeTimer(float to);

  float _duration = 0;  // seconds
  // What the label shows, so a frame whose whole second is unchanged writes nothing.
  int _shownSeconds = -1;
  int _shownSprite = -1;
};
