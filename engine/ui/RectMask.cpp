/*
 * Registers a component that carries no data; its presence on an object is the setting.
 */
#include "engine/ui/RectMask.h"

#include "engine/scene/GameObject.h"

namespace engine {

MEADOW_COMPONENT(RectMask);

}  // namespace engine
