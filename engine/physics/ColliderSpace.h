#pragma once

#include <glm/glm.hpp>

namespace engine {

class Transform;

// An object's local-to-world map split into unit axes and per-axis scale, which is how the
// collider shapes take on their object's rotation and lossy scale.
struct ColliderSpace {
  ColliderSpace(const glm::mat3& linear, const glm::vec3& origin);
  // Walks the parents with 3x3 matrices: the step builds this for every collider.
  static ColliderSpace Of(const Transform& t);

  glm::vec3 Point(const glm::vec3& local) const { return linear * local + origin; }

  glm::mat3 linear;
  glm::vec3 origin;
  glm::mat3 axes{1};
  glm::vec3 scale{1};
};

}  // namespace engine
