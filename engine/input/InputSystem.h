#pragma once

#include "engine/scene/World.h"

namespace engine {

// Latches the events fed since the last frame at the very start of every frame. Input's
// accessors and feeder create it in the current world, so nobody has to.
class InputSystem : public WorldSystem {
 public:
  explicit InputSystem(World&) {}
  int Order() const override { return -100; }
  void BeginFrame(World& world) override;
};

}  // namespace engine
