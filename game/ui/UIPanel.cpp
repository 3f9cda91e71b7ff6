#include "game/ui/UIPanel.h"

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/ui/UIPanels.h"

void UIPanel::OnEnable() {
  world().System<UIPanels>().Add(this);
}

void UIPanel::OnDisable() {
  if (auto* panels = world().FindSystem<UIPanels>()) panels->Remove(this);
}

void UIPanel::GetCanvasGroup() {
  _panel = gameObject()->GetComponent<engine::PanelGroup>();
}

bool UIPanel::IsOpen() const {
  return _panel && _panel->alpha > 0;
}

bool UIPanel::TakesInput() const {
  return IsOpen() && _panel->blocksInput;
}

float UIPanel::BeginSwitch() {
  const bool open = IsOpen();
  if (!open) _openedAt = world().System<UIPanels>().NextOpening();
  _panel->interactable = !open;
  _panel->blocksInput = !open;
  return open ? 0.0f : 1.0f;
}

void UIPanel::SwitchPanel(float duration) {
  if (!_panel) return;
  const float target = BeginSwitch();
  engine::PanelGroup* panel = _panel.Get();
  // A fade still running would keep pulling the opacity its way after this one ends (a
  // quick close during a slow open would leave the panel shown but dead to input).
  engine::Tweens::Kill(panel);
  engine::Tweens::Float(
      panel, [panel] { return panel->alpha; }, [panel](float a) { panel->alpha = a; }, target,
      duration);
}

void UIPanel::SwitchPanelHard() {
  if (!_panel) return;
  engine::Tweens::Kill(_panel.Get());
  _panel->alpha = BeginSwitch();
}
