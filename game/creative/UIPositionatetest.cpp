#include "game/creative/UIPositionatetest.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(UIPositionatetest);

void UIPositionatetest::Start() {
  mainCamera = engine::Camera::Main(&world());
  if (mainCamera) cameraTransform = mainCamera->transform();
  indicator = gameObject()->GetComponent<engine::RectTransform>();
}

// Late, so a camera that follows in its own Update has already moved this frame.
void UIPositionatetest::LateUpdate() {
  if (!mainCamera || !indicator || !target) return;
  const glm::vec3 screen = mainCamera->WorldToScreenPoint(target->position());
  indicator->SetScreenPosition({screen.x, screen.y});
}

void UIPositionatetest::Serialize(engine::Archive& a) {
  a("target", target);
}
