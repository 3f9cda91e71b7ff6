#pragma once

#include "engine/scene/World.h"

namespace engine {

// Drives the haptics pulse sequences from the world's real-time clock.
class HapticsSystem : public WorldSystem {
 public:
  explicit HapticsSystem(World&) {}
  void BeginFrame(World& world) override;
  void OnSceneUnload(World&) override;
};

}  // namespace engine
