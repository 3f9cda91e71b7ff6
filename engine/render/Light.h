#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// The scene's directional light: it shines along its object's forward axis. The first
// enabled one is used; the ambient term lives on the Camera.
class World;

class Light : public Component {
 public:
  Color color = Color::White();
  float intensity = 1;
  // Blob shadows lie on a floor at this height, this dark at most.
  float shadowHeight = 0;
  float shadowStrength = 0.35f;

  glm::vec3 direction() const;
  // The first active and enabled light in hierarchy order (of the current world by default).
  static Light* Main(const World* world = nullptr);

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
