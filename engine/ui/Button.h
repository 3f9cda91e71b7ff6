#pragma once

#include "engine/serialize/AuthoredEvent.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

// Raises onClick when clicked while interactable.
class Button final : public Selectable, public IPointerClickHandler {
 public:
  AuthoredEvent onClick;

  void OnPointerClick(PointerEvent& event) override;
  void Serialize(Archive& a) override;
};

}  // namespace engine
