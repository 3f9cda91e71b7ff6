/*
 * Registers the component and serializes its switches; combining nested groups is left to readers
 * such as Selectable::IsInteractable.
 */
#include "engine/ui/PanelGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(PanelGroup);

void PanelGroup::Serialize(Archive& a) {
  a("alpha", alpha)("interactable", interactable)("blocksInput", blocksInput)("ignoreParentGroups",
                                                                              ignoreParentGroups);
}

}  // namespace engine
