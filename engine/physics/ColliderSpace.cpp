/*
 * Composes an object's local-to-world map from its chain of parents and splits it into unit axes
 * and scales.
 */
#include "engine/physics/ColliderSpace.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Transform.h"

namespace engine {

ColliderSpace::ColliderSpace(const glm::mat3& m, const glm::vec3& o) : linear(m), origin(o) {
  for (int i = 0; i < 3; ++i) {
    scale[i] = glm::length(m[i]);
    // An axis scaled to nothing falls back to a plain unit axis, avoiding a division by zero.
    axes[i] = scale[i] > 1e-12f ? m[i] / scale[i] : glm::vec3(i == 0, i == 1, i == 2);
  }
}

ColliderSpace ColliderSpace::Of(const Transform& t) {
  glm::mat3 m(1);
  glm::vec3 o(0);
  // Runs from the object up to the root, so each parent multiplies on the left.
  for (const Transform* at = &t; at; at = at->parent()) {
    glm::mat3 local = glm::mat3_cast(at->localRotation());
    local[0] *= at->localScale().x;
    local[1] *= at->localScale().y;
    local[2] *= at->localScale().z;
    o = local * o + at->localPosition();
    m = local * m;
  }
  return ColliderSpace(m, o);
}

}  // namespace engine
