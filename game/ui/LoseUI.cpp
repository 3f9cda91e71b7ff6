/*
 * Listens for the lose event while enabled and toggles the window with a half-unit fade when it
 * arrives.
 */
#include "game/ui/LoseUI.h"

#include "engine/serialize/Archive.h"
#include "game/core/EventsHolder.h"

MEADOW_COMPONENT(LoseUI);
MEADOW_METHOD(LoseUI, ShowLosePanel);

void LoseUI::OnEnable() {
  UIPanel::OnEnable();
  if (auto* events = EventsHolder::Instance())
    _token = events->LoseEvent.AddListener([this](const engine::EventArg&) { ShowLosePanel(); });
}

void LoseUI::OnDisable() {
  UIPanel::OnDisable();
  // The token from OnEnable identifies this listener, whose lambda captures this and must not
  // outlive the enabled state.
  if (auto* events = EventsHolder::Instance()) events->LoseEvent.RemoveListener(_token);
}

void LoseUI::ShowLosePanel() {
  SwitchPanel(0.5f);
  if (showPanelFeedback) showPanelFeedback->Play();
}

void LoseUI::Serialize(engine::Archive& a) {
  a("showPanelFeedback", showPanelFeedback);
}
