/*
 * Loads and saves a capsule's fields and builds its world shape as a segment with a radius.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/ColliderSpace.h"
#include "engine/scene/ComponentType.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(CapsuleCollider);

void CapsuleCollider::Serialize(Archive& a) {
  Collider::Serialize(a);
  a("radius", radius)("height", height)("direction", direction);
  // Checked only on loading; values set from code are clamped in ShapeFor instead.
  if (a.reading() && (direction < 0 || direction > 2)) {
    a.Problem(a.path().empty() ? "direction" : a.path() + ".direction",
              "must be 0 (x), 1 (y) or 2 (z), got " + std::to_string(direction));
    direction = 1;
  }
}

Shape CapsuleCollider::ShapeFor(const ColliderSpace& space) const {
  int axis = std::clamp(direction, 0, 2);
  float across = std::max(space.scale[(axis + 1) % 3], space.scale[(axis + 2) % 3]);
  float r = std::abs(radius) * across;
  // The caps count toward the height: height 2 and radius 0.5 at scale 1 leave a half segment of
  // 0.5. Too short a capsule becomes a sphere.
  float halfLine = std::max(0.0f, std::abs(height) * 0.5f * space.scale[axis] - r);
  glm::vec3 c = space.Point(center), along = space.axes[axis] * halfLine;
  return Shape::Capsule(c - along, c + along, r);
}

}  // namespace engine
