#pragma once

#include <cstdint>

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
  // Open and blocking input: the keys and the stick leave the player alone meanwhile.
  bool TakesInput() const;
  // Escape on the top panel; closes it as its own close button would.
  virtual void CloseByKey() { SwitchPanel(kKeyFade); }
  // When the panel last opened, in the order of the scene's panels (0: authored open).
  uint64_t openedAt() const { return _openedAt; }

  void Awake() override { GetCanvasGroup(); }
  void OnEnable() override;
  void OnDisable() override;

 protected:
  engine::Ref<engine::PanelGroup> _panel;

 private:
  static constexpr float kKeyFade = 0.25f;
  uint64_t _openedAt = 0;
  // Interactivity for the state the panel is switching to; returns the target opacity.
  float BeginSwitch();
};
