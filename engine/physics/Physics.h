#pragma once

#include <glm/glm.hpp>
#include <limits>
#include <vector>

#include "engine/physics/RaycastHit.h"

namespace engine {

class Collider;

// Physics queries on the current world, over its enabled colliders as they stand now.
class Physics {
 public:
  static std::vector<Collider*> OverlapSphere(const glm::vec3& point, float radius,
                                              bool includeTriggers = true);
  // The nearest collider along a ray; a collider the ray starts inside is not hit.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      RaycastHit& hit, bool includeTriggers = true);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit) {
    return Raycast(origin, direction, std::numeric_limits<float>::infinity(), hit);
  }
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
};

}  // namespace engine
