#pragma once

#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenState.h"

namespace engine {

// Advances the world's tweens after the routines. A tween created during a frame (in an
// Update, a routine or a tween callback) takes its first step in the next frame.
class TweenSystem final : public WorldSystem {
 public:
  explicit TweenSystem(World& world) : world_(world) {}

  int Order() const override { return 10; }
  void AfterUpdate(World&) override;

  Tween Add(std::shared_ptr<TweenState> state);
  // Kills every tween of the target; returns how many.
  int Kill(const Object* target, bool complete);
  // Tweens alive, including those waiting for their first step.
  size_t activeCount() const;

 private:
  World& world_;
  std::vector<std::shared_ptr<TweenState>> active_, pending_;
};

}  // namespace engine
