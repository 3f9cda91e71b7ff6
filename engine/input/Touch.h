#pragma once

#include <glm/glm.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame, in screen pixels with the origin at the bottom left.
struct Touch {
  int fingerId = -1;
  glm::vec2 position{0};
  glm::vec2 deltaPosition{0};  // moved since the last frame
  TouchPhase phase = TouchPhase::Canceled;
};

}  // namespace engine
