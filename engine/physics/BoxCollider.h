#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `size` around `center`, in the object's local space.
class BoxCollider : public Collider {
 public:
  glm::vec3 size{1};

  void Serialize(Archive& a) override;
  Shape ShapeFor(const ColliderSpace& space) const override;

 protected:
  glm::vec4 ShapeFields() const override { return glm::vec4(size, 0); }
};

}  // namespace engine
