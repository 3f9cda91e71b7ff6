/*
 * Moves its object toward the target's position plus an offset, at once on Start and then eased
 * every LateUpdate. Without a target it stays where it is.
 */
#include "engine/render/CameraFollow.h"

#include <cmath>

#include "engine/scene/ComponentType.h"
#include "engine/scene/Transform.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"

namespace engine {

MEADOW_COMPONENT(CameraFollow);

void CameraFollow::Start() {
  Snap();
}

void CameraFollow::Snap() {
  if (Transform* t = target.Get()) transform()->SetPosition(t->position() + offset);
}

void CameraFollow::LateUpdate() {
  Transform* t = target.Get();
  if (!t) return;
  const glm::vec3 goal = t->position() + offset;
  const glm::vec3 from = transform()->position();
  if (smoothing <= 0 || glm::length(goal - from) > snapDistance) {
    transform()->SetPosition(goal);
    return;
  }
  // Frame-rate independent easing: the same share of the gap closes per second.
  const float k = 1 - std::exp(-smoothing * Time::deltaTime());
  // With smoothing 6 and a frame of 1/60 second, k is 1 - exp(-0.1), about 0.095, so a gap of 1
  // shrinks to 0.905.
  transform()->SetPosition(from + (goal - from) * k);
}

void CameraFollow::Serialize(Archive& a) {
  a("target", target)("offset", offset)("smoothing", smoothing)("snapDistance", snapDistance);
}

}  // namespace engine
