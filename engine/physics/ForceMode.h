#pragma once

#include "engine/serialize/Archive.h"

namespace engine {

// How Rigidbody::AddForce reads its vector: a force over the step (mass matters), an
// impulse (mass matters), a velocity change or an acceleration over the step (mass does not).
enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

}  // namespace engine

MEADOW_ENUM_NAMES(engine::ForceMode, "Force", "Impulse", "VelocityChange", "Acceleration");
