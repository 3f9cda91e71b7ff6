/*
 * Adds the radius to the collider's serialized fields and builds its sphere in world space.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/ColliderSpace.h"
#include "engine/scene/ComponentType.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(SphereCollider);

void SphereCollider::Serialize(Archive& a) {
  Collider::Serialize(a);
  a("radius", radius);
}

Shape SphereCollider::ShapeFor(const ColliderSpace& space) const {
  // Under a scale of (1, 2, 3), a radius of 0.5 becomes 1.5.
  float scale = std::max({space.scale.x, space.scale.y, space.scale.z});
  return Shape::Sphere(space.Point(center), std::abs(radius) * scale);
}

}  // namespace engine
