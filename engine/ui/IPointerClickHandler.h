#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by components that are clicked: pointer down and up on the same widget.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEvent& event) = 0;
};

}  // namespace engine
