#pragma once

#include "engine/ui/PointerEvent.h"

namespace engine {

// Implemented by components that receive the pointer going down on them.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEvent& event) = 0;
};

}  // namespace engine
