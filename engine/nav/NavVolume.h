#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

// A box of the navmesh's scene description, in the object's local space. Turning one on or
// off changes where agents may walk, so the navmesh is rebuilt before the next crowd update.
class NavVolume : public Component {
 public:
  glm::vec3 center{0};
  glm::vec3 size{1};

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  NavVolume() = default;
};

}  // namespace engine
