#pragma once

#include "engine/scene/Component.h"

namespace engine {

// Clips what its children draw, and where they can be hit, to its own rectangle.
class RectMask final : public Component {};

}  // namespace engine
