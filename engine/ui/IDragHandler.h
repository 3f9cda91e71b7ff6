#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by components that receive the moves of a pointer that went down on them.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEvent& event) = 0;
};

}  // namespace engine
