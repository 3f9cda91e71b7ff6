#pragma once

#include <glm/glm.hpp>

#include "engine/serialize/Archive.h"

namespace engine {

// How Rigidbody::AddForce reads its vector: a force over the step (mass matters), an
// impulse (mass matters), a velocity change or an acceleration over the step (mass does not).
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Adds a force of the given mode to what a body of `mass` gains over the next step: an
// acceleration over the step, or a velocity change at once.
inline void AccumulateForce(const glm::vec3& force, ForceMode mode, float mass,
                            glm::vec3& acceleration, glm::vec3& velocityChange) {
  const float inverseMass = mass > 0 ? 1 / mass : 0;
  switch (mode) {
    case ForceMode::Force:
      acceleration += force * inverseMass;
      break;
    case ForceMode::Acceleration:
      acceleration += force;
      break;
    case ForceMode::Impulse:
      velocityChange += force * inverseMass;
      break;
    case ForceMode::VelocityChange:
      velocityChange += force;
      break;
  }
}

}  // namespace engine

MEADOW_ENUM_NAMES(engine::ForceMode, "Force", "Impulse", "VelocityChange", "Acceleration");
