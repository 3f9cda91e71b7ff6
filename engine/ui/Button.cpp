/*
 * Forwards clicks to an authored event and drops them while the control is not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(Button);

void Button::OnPointerClick(PointerEvent&) {
  if (IsInteractable()) onClick.Invoke();
}

void Button::Serialize(Archive& a) {
  Selectable::Serialize(a);
  a("onClick", onClick);
}

}  // namespace engine
