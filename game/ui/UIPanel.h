#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/PanelGroup.h"

// Base of every window: a panel group whose opacity, interactivity and input blocking
// switch together. A panel is open exactly when its opacity is above 0.
class UIPanel : public engine::Component {
 public:
  void GetCanvasGroup();
  void SwitchPanel(float duration);
  void SwitchPanelHard();
  bool IsOpen() const;

  void Awake() override { GetCanvasGroup(); }

 protected:
  engine::Ref<engine::PanelGroup> _panel;

 private:
  // Interactivity for the state the panel is switching to; returns the target opacity.
  float BeginSwitch();
};
