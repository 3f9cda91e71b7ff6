/*
 * Decides whether a widget accepts input and which tint it shows. Pointer down sets pressed_ only
 * if IsInteractable agrees, pointer up clears it, and the tint follows when RefreshTint is next
 * called.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/ui/PanelGroup.h"

namespace engine {

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  for (Transform* t = transform(); t; t = t->parent()) {
    bool stop = false;
    for (PanelGroup* g : t->gameObject()->GetComponents<PanelGroup>()) {
      // A disabled group is skipped entirely, its ignoreParentGroups included.
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      // The walk stops only after all groups on this object are checked, so another one here can
      // still refuse.
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}

void Selectable::OnPointerDown(PointerEvent&) {
  pressed_ = IsInteractable();
}

void Selectable::OnPointerUp(PointerEvent&) {
  pressed_ = false;
}

void Selectable::RefreshTint(bool groupsInteractable) {
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  // Disabled outranks pressed. The groups' answer is passed in, which spares a walk up the
  // parents.
  g->tint = !(interactable && groupsInteractable) ? disabledColor
            : pressed_                            ? pressedColor
                                                  : normalColor;
}

void Selectable::Serialize(Archive& a) {
  a("interactable", interactable)("targetGraphic", targetGraphic)("normalColor", normalColor)(
      "pressedColor", pressedColor)("disabledColor", disabledColor);
}

}  // namespace engine
