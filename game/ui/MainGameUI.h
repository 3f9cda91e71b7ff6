#pragma once

#include "game/ui/UIPanel.h"

// The main-game window; its buttons switch it.
class MainGameUI : public UIPanel {
 public:
  void StartGame() { SwitchPanel(0.5f); }
  void DeactivateWindow() { SwitchPanel(0.5f); }
};
