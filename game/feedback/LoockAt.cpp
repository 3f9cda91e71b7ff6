#include "game/feedback/LoockAt.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"

MEADOW_COMPONENT(LoockAt);

void LoockAt::Awake() {
  FindCamera();
}

void LoockAt::FindCamera() {
  if (engine::Camera* camera = engine::Camera::Main()) cameraTransform = camera->transform();
}

void LoockAt::Update() {
  // The camera may wake after us (later in the scene file) or be replaced: look again.
  if (!cameraTransform) FindCamera();
  if (!cameraTransform) return;
  engine::Tweens::LookAt(transform(), cameraTransform->position(), engine::Time::deltaTime());
}
