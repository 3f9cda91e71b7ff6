/*
 * Passes each drag move on to the bound event, without the pointer data.
 */
#include "engine/ui/DragArea.h"

#include "engine/scene/ComponentType.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(DragArea);

void DragArea::OnDrag(PointerEvent&) {
  onDrag.Invoke();
}

void DragArea::Serialize(Archive& a) {
  a("onDrag", onDrag);
}

}  // namespace engine
