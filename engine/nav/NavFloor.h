#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

// A walkable box of the scene, in the object's local space; its top is floor for agents.
// Independent of physics colliders so the navmesh can be authored on its own.
class NavFloor : public Component {
 public:
  glm::vec3 center{0};
  glm::vec3 size{10, 0.1f, 10};

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
