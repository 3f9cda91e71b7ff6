/*
 * Projects the target's position plus worldOffset through the main camera after each Update and
 * moves the RectTransform there, shifted by screenOffset; without a target, rect or camera the
 * widget stays where it was.
 */
#include "engine/ui/WorldAnchor.h"

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/Archive.h"
#include "engine/ui/RectTransform.h"

namespace engine {

MEADOW_COMPONENT(WorldAnchor);

void WorldAnchor::Start() {
  camera_ = Camera::Main(&world());
  LateUpdate();  // in place from the first drawn frame
}

void WorldAnchor::LateUpdate() {
  Transform* t = target.Get();
  auto* rect = gameObject()->GetComponent<RectTransform>();
  if (!t || !rect) return;
  if (!camera_) camera_ = Camera::Main(&world());
  const Camera* camera = camera_.Get();
  if (!camera) return;
  const glm::vec3 screen = camera->WorldToScreenPoint(t->position() + worldOffset);
  // Points between the camera and its near plane count as hidden too, not just those behind it.
  if (screen.z <= camera->nearClipPlane) {
    rect->SetScreenPosition({-100000, -100000});
    return;
  }
  rect->SetScreenPosition(glm::vec2(screen) + screenOffset);
}

void WorldAnchor::Serialize(Archive& a) {
  a("target", target)("worldOffset", worldOffset)("screenOffset", screenOffset);
}

}  // namespace engine
