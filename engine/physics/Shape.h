#pragma once

#include <glm/glm.hpp>

#include "engine/physics/Bounds.h"

namespace engine {

// A collider's volume in world space: an oriented box, or a segment swept by a radius
// (a sphere is a capsule whose segment has no length).
struct Shape {
  enum class Kind { Box, Round };

  Kind kind = Kind::Round;
  glm::vec3 center{0};
  glm::mat3 axes{1};     // box: unit axes as columns
  glm::vec3 half{0};     // box: half extents along its axes
  glm::vec3 a{0}, b{0};  // round: segment ends
  float radius = 0;      // round

  static Shape Box(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& half);
  static Shape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);
  static Shape Sphere(const glm::vec3& center, float radius) {
    return Capsule(center, center, radius);
  }

  Bounds bounds() const;
  void Translate(const glm::vec3& d) {
    center += d;
    a += d;
    b += d;
  }
  bool Overlaps(const Shape& other) const;
  // The shortest translation of this shape that ends its overlap with `other`; false when
  // they do not overlap.
  bool Penetration(const Shape& other, glm::vec3& push) const;
  // Distance along a unit direction to the first surface hit from outside.
  bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float& distance,
               glm::vec3& normal) const;
};

}  // namespace engine
