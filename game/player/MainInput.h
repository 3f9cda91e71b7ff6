#pragma once

#include <glm/glm.hpp>

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// Turns a look pivot by mouse or touch drags within limits about its starting orientation,
// and has the main camera follow the pivot every physics step; on death it swings the
// camera to a fixed orientation. The scene binds the look step to a drag and the swing to
// an event; nothing in the game calls them.
class MainInput : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;
  float targetSpeed = 0;
  float mouseSensitivity = 0;
  float touchSensitivity = 0;
  glm::vec2 minClampedRotation{0};  // (yaw, pitch) in degrees from the start orientation
  glm::vec2 maxClampedRotation{0};
  glm::vec3 dieCameraRotation{0};
  bool PlayerKilled = false;

  glm::vec2 MouseInput() const { return _mouseInput; }
  glm::vec2 inputRotation() const { return _inputRotation; }
  void CameraViewInput();
  void BlockCameraAfterPlayerDied();
  // For scene events: a death stops the look and the follow, so the swing holds.
  void SetPlayerKilled(bool killed) { PlayerKilled = killed; }

  void Start() override;
  void FixedUpdate() override;
  void Serialize(engine::Archive& a) override;

 private:
  glm::vec2 _mouseInput{0};
  engine::Ref<engine::Camera> _mainCamera;
  glm::vec2 _inputRotation{0};  // x yaw (Euler y), y pitch (Euler x)
  glm::vec2 _startRotation{0};
};
