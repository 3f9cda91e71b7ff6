/*
 * Latches queued input with unscaled time, so axis smoothing ignores the time scale.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/InputState.h"

namespace engine {

void InputSystem::BeginFrame(World& world) {
  InputState::Get().Latch(world.time().unscaledDeltaTime);
}

}  // namespace engine
