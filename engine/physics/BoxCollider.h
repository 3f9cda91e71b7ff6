#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, in the object's local space.
class BoxCollider : public Collider {
 public:
  glm::vec3 size{1};

  void Serialize(Archive& a) override;
  Shape ShapeFor(const ColliderSpace& space) const override;
};

}  // namespace engine
