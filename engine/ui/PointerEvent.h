#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Object.h"

namespace engine {

class GameObject;

// One pointer event. Positions are screen pixels, origin bottom-left, y up.
struct PointerEvent {
  int pointerId = 0;
  glm::vec2 position{0};
  glm::vec2 delta{0};          // since the previous event of this pointer
  glm::vec2 pressPosition{0};  // where the pointer went down
  Ref<GameObject> pressed;     // the object that took the pointer down
  Ref<GameObject> hit;         // the top-most object under the pointer (down and up)
  bool dragging = false;
};

}  // namespace engine
