/*
 * Gives collision code its box overlap and containment tests, both of which count touching faces
 * as a hit.
 */
#pragma once

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 min{0};
  glm::vec3 max{0};

  friend bool operator==(const Bounds&, const Bounds&) = default;
  glm::vec3 center() const { return (min + max) * 0.5f; }
  glm::vec3 size() const { return max - min; }
  // The ranges must meet on all three axes; a NaN limit on either box makes the result false.
  bool Intersects(const Bounds& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
           min.z <= o.max.z && o.min.z <= max.z;
  }
  bool Contains(const glm::vec3& p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z &&
           p.z <= max.z;
  }
};

}  // namespace engine
