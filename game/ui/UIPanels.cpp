/*
 * Keeps unowned pointers to the panels, each held once, and turns their state into input rules
 * every frame. Escape is handled first, so the movement block follows from the panels as the key
 * left them. The block is global input state, hence lifted on unload and destruction.
 */
#include "game/ui/UIPanels.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/ui/SettingsUI.h"
#include "game/ui/UIPanel.h"

UIPanels::~UIPanels() {
  engine::Input::SetMoveAxesBlocked(false);
}

void UIPanels::Add(UIPanel* panel) {
  if (std::find(panels_.begin(), panels_.end(), panel) == panels_.end()) panels_.push_back(panel);
}

void UIPanels::Remove(UIPanel* panel) {
  std::erase(panels_, panel);
}

UIPanel* UIPanels::Top() const {
  UIPanel* top = nullptr;
  // Ties go to the panel added later, as with two authored open, both at 0.
  for (UIPanel* p : panels_)
    if (p->IsOpen() && (!top || p->openedAt() >= top->openedAt())) top = p;
  return top;
}

bool UIPanels::InputTaken() const {
  return std::any_of(panels_.begin(), panels_.end(), [](UIPanel* p) { return p->TakesInput(); });
}

void UIPanels::OnEscape() {
  if (UIPanel* top = Top()) {
    top->CloseByKey();
    return;
  }
  for (UIPanel* p : panels_)
    if (auto* settings = dynamic_cast<SettingsUI*>(p)) {
      settings->ShowPopUP();
      return;
    }
}

void UIPanels::BeginFrame(engine::World&) {
  if (engine::Input::GetKeyDown(engine::Key::Escape)) OnEscape();
  engine::Input::SetMoveAxesBlocked(InputTaken());
}

void UIPanels::OnSceneUnload(engine::World&) {
  engine::Input::SetMoveAxesBlocked(false);
}
