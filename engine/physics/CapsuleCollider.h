#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A capsule around `center` whose total `height` (caps included) runs along the local
// axis `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;

  void Serialize(Archive& a) override;
  Shape ShapeFor(const ColliderSpace& space) const override;

 protected:
  glm::vec4 ShapeFields() const override {
    return glm::vec4(radius, height, static_cast<float>(direction), 0);
  }
};

}  // namespace engine
