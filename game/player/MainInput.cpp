/*
 * Accumulates drag input into a clamped yaw and pitch, then applies them to the pivot in the
 * physics step while the camera is tweened after it. CameraViewInput only updates _inputRotation;
 * FixedUpdate is what turns anything. Start must run first, since the limits are relative to the
 * orientation it records. PlayerKilled halts both halves.
 */
#include "game/player/MainInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

MEADOW_COMPONENT(MainInput);
MEADOW_METHOD(MainInput, CameraViewInput);
MEADOW_METHOD(MainInput, BlockCameraAfterPlayerDied);
MEADOW_METHOD(MainInput, SetPlayerKilled);

namespace {
// The lower limit wins when the limits cross.
float ClampLowerFirst(float v, float lo, float hi) {
  // Well defined for crossed limits, unlike std::clamp: with lo 10 and hi 5 the result is 10.
  return std::max(lo, std::min(v, hi));
}
}  // namespace

void MainInput::Start() {
  _mainCamera = engine::Camera::Main(&world());
  PlayerKilled = false;
  if (!target) return;
  const glm::vec3 e = target->localEulerAngles();
  // Swaps the order: Euler x is pitch and y is yaw, while the stored pair is (yaw, pitch).
  _startRotation = {e.y, e.x};
  _inputRotation = _startRotation;
}

void MainInput::CameraViewInput() {
  if (PlayerKilled) return;
  glm::vec2 d;
  float s;
  // A touch takes precedence over the mouse, and only the first finger counts.
  if (engine::Input::touchCount() > 0) {
    d = engine::Input::GetTouch(0).deltaPosition;
    s = touchSensitivity;
  } else {
    d = {engine::Input::GetAxis("Mouse X"), engine::Input::GetAxis("Mouse Y")};
    s = mouseSensitivity;
  }
  const float dt = engine::Time::deltaTime();
  _mouseInput = {-d.x * s * dt, d.y * s * dt};
  // The subtraction undoes the sign on x: a delta of (10, 4) with s 5 and dt 0.02 gives
  // _mouseInput (-1, 0.4), so yaw rises by 1 degree and pitch falls by 0.4.
  const glm::vec2 wanted = _inputRotation - _mouseInput;
  const glm::vec2 lo = _startRotation + minClampedRotation;
  const glm::vec2 hi = _startRotation + maxClampedRotation;
  _inputRotation = {ClampLowerFirst(wanted.x, lo.x, hi.x), ClampLowerFirst(wanted.y, lo.y, hi.y)};
}

void MainInput::FixedUpdate() {
  if (PlayerKilled || !target) return;
  if (_mainCamera) {
    // Read before the pivot is turned below, so the camera heads for the orientation of the
    // previous step. Its roll is forced to 0.
    const glm::vec3 pivot = target->eulerAngles();
    // The last argument is a duration, so a larger targetSpeed makes the camera lag more: 5 with a
    // 0.02 s step gives 0.1 s.
    engine::Tweens::Rotate(_mainCamera->transform(), {pivot.x, pivot.y, 0},
                           targetSpeed * engine::Time::fixedDeltaTime());
  }
  const float roll = target->localEulerAngles().z;
  target->SetLocalEulerAngles({_inputRotation.y, _inputRotation.x, roll});
}

// Does not set PlayerKilled. Unless SetPlayerKilled(true) is also called, the next FixedUpdate
// starts another follow tween on the same camera.
void MainInput::BlockCameraAfterPlayerDied() {
  if (_mainCamera) engine::Tweens::Rotate(_mainCamera->transform(), dieCameraRotation, 0.5f);
}

void MainInput::Serialize(engine::Archive& a) {
  a("target", target)("targetSpeed", targetSpeed)("mouseSensitivity", mouseSensitivity)(
      "touchSensitivity", touchSensitivity)("minClampedRotation", minClampedRotation)(
      "maxClampedRotation", maxClampedRotation)("dieCameraRotation", dieCameraRotation)(
      "PlayerKilled", PlayerKilled);
}
