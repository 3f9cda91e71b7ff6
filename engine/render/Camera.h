#pragma once

#include <glm/glm.hpp>

#include "engine/base/Color.h"
#include "engine/base/Ray.h"
#include "engine/scene/Component.h"

namespace engine {

// A perspective view of the world. The projection needs no GL, so game logic and tests
// project points headless; the screen size comes from Screen. Screen points have their
// origin at the bottom left, in pixels; z is the distance in front of the camera.
class World;

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool main = false;  // preferred by Main()
  Color backgroundColor{0.55f, 0.78f, 0.92f, 1};
  // Light that reaches every surface regardless of the sun.
  Color ambientColor{0.45f, 0.45f, 0.5f, 1};

  // The first enabled camera of the world (the current one by default) flagged main, else the first
  // enabled one.
  static Camera* Main(const World* world = nullptr);

  float aspect() const;
  glm::mat4 worldToCameraMatrix() const;  // GL view matrix (looks down -z)
  glm::mat4 projectionMatrix() const;
  glm::mat4 viewProjection() const { return projectionMatrix() * worldToCameraMatrix(); }

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;  // z: distance in front
  Ray ScreenToWorldRay(const glm::vec2& screen) const;

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
