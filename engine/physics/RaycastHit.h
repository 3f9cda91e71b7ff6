#pragma once

#include <glm/glm.hpp>

namespace engine {

class Collider;

// Where a ray met a collider first.
struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0};
  glm::vec3 normal{0};
  float distance = 0;
};

}  // namespace engine
