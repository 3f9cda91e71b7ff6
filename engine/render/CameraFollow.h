#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Transform;

// Keeps its object at a fixed offset from a target, easing after it in LateUpdate so the
// target has already moved this frame. The rotation is left as authored.
class CameraFollow : public Component {
 public:
  Ref<Transform> target;
  glm::vec3 offset{0, 10, -8};
  // How quickly the gap closes, per second; 0 or less sticks to the target.
  float smoothing = 6;
  // Farther than this (a teleport) the camera jumps instead of sweeping across the shop.
  float snapDistance = 20;

  void Start() override;
  void LateUpdate() override;
  void Snap();

  void Serialize(Archive& a) override;
};

}  // namespace engine
