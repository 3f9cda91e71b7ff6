/*
 * Converts between world space and screen pixels for a perspective camera, and keeps the list from
 * which Main picks the camera to draw with. OnEnable and OnDisable maintain that list, which is
 * shared by all worlds, so Main filters it by world. The projecting methods go through
 * viewProjection or its two factors.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/render/Screen.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(Camera);

namespace {
// Enabled cameras in the order they were enabled; Main() runs every frame for labels.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
}  // namespace

Camera* Camera::Main(const World* world) {
  const World* current = world ? world : World::Current();
  Camera* first = nullptr;
  for (Camera* c : Enabled()) {
    if (&c->world() != current || !c->isActiveAndEnabled()) continue;
    if (c->main) return c;
    // Remembered as the fallback while the search for a flagged camera goes on.
    if (!first) first = c;
  }
  return first;
}

void Camera::OnEnable() {
  Enabled().push_back(this);
}
void Camera::OnDisable() {
  std::erase(Enabled(), this);
}

float Camera::aspect() const {
  return float(Screen::width()) / float(Screen::height());
}

glm::mat4 Camera::worldToCameraMatrix() const {
  // The world is left-handed (z forward); GL's view space looks down -z, so flip z.
  glm::mat4 pose = glm::translate(glm::mat4(1), transform()->position()) *
                   glm::mat4_cast(transform()->rotation());
  return glm::scale(glm::mat4(1), {1, 1, -1}) * glm::inverse(pose);
}

glm::mat4 Camera::projectionMatrix() const {
  float nearZ = std::max(nearClipPlane, 1e-4f);
  // Keeps far strictly beyond near; equal planes would divide by zero in the projection.
  float farZ = std::max(farClipPlane, nearZ * 1.001f);
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), nearZ,
                          farZ);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1);
  glm::vec4 clip = projectionMatrix() * view;
  // View space looks down -z, so the sign flip makes points in front positive and points behind
  // negative.
  float depth = -view.z;
  // A point in the plane of the eye has no place on the screen, and the division below would blow
  // up.
  if (std::abs(clip.w) < 1e-12f) return {0, 0, depth};
  glm::vec2 ndc = glm::vec2(clip) / clip.w;
  return {(ndc.x + 1) * 0.5f * Screen::width(), (ndc.y + 1) * 0.5f * Screen::height(), depth};
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  Ray ray = ScreenToWorldRay(screen);
  // The depth is measured from the eye along the view axis, not along the ray.
  float along = glm::dot(ray.direction, transform()->forward());
  // For a ray 60 degrees off the view axis, along is 0.5, so a depth of 10 lies 20 units down the
  // ray.
  return transform()->position() + ray.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

Ray Camera::ScreenToWorldRay(const glm::vec2& screen) const {
  glm::vec2 ndc{screen.x / Screen::width() * 2 - 1, screen.y / Screen::height() * 2 - 1};
  glm::mat4 inv = glm::inverse(viewProjection());
  glm::vec4 nearP = inv * glm::vec4(ndc, -1, 1);
  glm::vec4 farP = inv * glm::vec4(ndc, 1, 1);
  // Unprojected points need the divide by w. The ray starts on the near plane, not at the eye.
  glm::vec3 a = glm::vec3(nearP) / nearP.w, b = glm::vec3(farP) / farP.w;
  return {a, glm::normalize(b - a)};
}

void Camera::Serialize(Archive& a) {
  a("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)(
      "main", main)("backgroundColor", backgroundColor)("ambientColor", ambientColor);
}

}  // namespace engine
