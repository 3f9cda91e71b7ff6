#pragma once

#include "engine/scene/Component.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/ui/IDragHandler.h"

namespace engine {

// A screen area that raises onDrag at every move of a pointer dragged across it, so a
// scene can bind a drag (a look pad, say) to a method by name.
class DragArea final : public Component, public IDragHandler {
 public:
  AuthoredEvent onDrag;

  void OnDrag(PointerEvent& event) override;
  void Serialize(Archive& a) override;
};

}  // namespace engine
