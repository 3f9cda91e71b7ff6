#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Camera;
class Transform;

// Keeps a widget of a screen canvas over a point of the world (a station's timer, a
// marker): after the frame's movement it places its rect transform's pivot at the point's
// projection through the main camera. While the point is behind the camera the widget is
// moved off the screen rather than mirrored onto it.
class WorldAnchor final : public Component {
 public:
  Ref<Transform> target;      // the followed object; none leaves the widget in place
  glm::vec3 worldOffset{0};   // added to the target's position, in world units
  glm::vec2 screenOffset{0};  // then added on the screen, in pixels

  void Start() override;
  void LateUpdate() override;
  void Serialize(Archive& a) override;

 private:
  Ref<Camera> camera_;
};

}  // namespace engine
