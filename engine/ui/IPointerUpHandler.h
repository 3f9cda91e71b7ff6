#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by components that receive the release of a pointer that went down on them.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEvent& event) = 0;
};

}  // namespace engine
