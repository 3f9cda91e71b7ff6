/*
 * Invokes MEADOW_COMPONENT for NavObstacle, which adds no members to NavVolume.
 */
#include "engine/nav/NavObstacle.h"

#include "engine/scene/ComponentType.h"

namespace engine {

MEADOW_COMPONENT(NavObstacle);

}  // namespace engine
