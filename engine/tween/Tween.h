#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class TweenState;

// A weak, copyable handle to a tween. Setters chain and do nothing once the tween is gone.
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<TweenState> state) : state_(std::move(state)) {}

  Tween& SetEase(Ease ease);
  // Runs on real time, unaffected by the time scale.
  Tween& SetRealtime(bool realtime = true);
  // Seconds before the tween begins (and reads its start value); set it before it begins.
  Tween& SetDelay(float seconds);
  // n loops in all (-1: for ever); a yoyo loop plays back the way it came.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Called after every step that changed the value.
  Tween& OnUpdate(std::function<void()> callback);
  // Called once the final value is set; never when the target died first.
  Tween& OnComplete(std::function<void()> callback);

  // Stops the tween; with complete, jumps to the end and calls OnComplete first.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }
  bool IsActive() const;

 private:
  std::shared_ptr<TweenState> Live() const;
  std::weak_ptr<TweenState> state_;
};

}  // namespace engine
