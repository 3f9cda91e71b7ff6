#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere around `center`; a non-uniform scale grows it by its largest axis.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  void Serialize(Archive& a) override;
  Shape ShapeFor(const ColliderSpace& space) const override;

 protected:
  glm::vec4 ShapeFields() const override { return glm::vec4(radius, 0, 0, 0); }
};

}  // namespace engine
