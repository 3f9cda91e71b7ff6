/*
 * Moves the haptic pulses on as each frame begins and silences them when a scene unloads.
 */
#include "engine/platform/HapticsSystem.h"

#include "engine/platform/Haptics.h"

namespace engine {

void HapticsSystem::BeginFrame(World& world) {
  Haptics::Advance(world.time().unscaledDeltaTime);
}

void HapticsSystem::OnSceneUnload(World&) {
  Haptics::Stop();
}

}  // namespace engine
