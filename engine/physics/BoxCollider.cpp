/*
 * Saves a box collider's size and builds its world-space box.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/physics/ColliderSpace.h"
#include "engine/scene/ComponentType.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(BoxCollider);

void BoxCollider::Serialize(Archive& a) {
  Collider::Serialize(a);
  a("size", size);
}

Shape BoxCollider::ShapeFor(const ColliderSpace& space) const {
  // Half extents: size 2 at scale 3 gives 3, and abs accepts a negative size.
  return Shape::Box(space.Point(center), space.axes, glm::abs(size) * 0.5f * space.scale);
}

}  // namespace engine
