#pragma once

#include "game/ui/UIPanel.h"

// The "not enough money" popup.
class NoMoneyPopUp : public UIPanel {
 public:
  void ShowPopUP() { SwitchPanel(0.5f); }
};
