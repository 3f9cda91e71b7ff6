#pragma once

#include "engine/scene/World.h"

namespace engine {

// Sends the event analytics batches of a world on time, at pause and quit, and when the
// world ends, so that nothing reported is left in memory when the game stops.
class EventAnalyticsSystem : public WorldSystem {
 public:
  explicit EventAnalyticsSystem(World&) {}
  ~EventAnalyticsSystem() override;
  void EndFrame(World& world) override;
  void OnApplicationPause(World&, bool paused) override;
  void OnApplicationQuit(World&) override;
};

}  // namespace engine
