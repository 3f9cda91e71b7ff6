/*
 * Invokes MEADOW_COMPONENT for NavFloor, whose header sets its default box size.
 */
#include "engine/nav/NavFloor.h"

#include "engine/scene/ComponentType.h"

namespace engine {

MEADOW_COMPONENT(NavFloor);

}  // namespace engine
