#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

// A box carved out of the navmesh (in the object's local space): agents keep their radius
// away from it and never walk on its top. Placed next to a station's solid collider.
class NavObstacle : public Component {
 public:
  glm::vec3 center{0};
  glm::vec3 size{1};

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
