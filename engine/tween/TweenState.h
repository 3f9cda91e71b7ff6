#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/scene/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/TweenTrack.h"

namespace engine {

// One tween as the tween system runs it; Tween handles point here weakly.
class TweenState {
 public:
  std::unique_ptr<TweenTrack> track;  // null for a delayed call
  std::shared_ptr<ObjectAnchor> target;
  bool owned = false;            // false: lives without a target
  std::function<void()> action;  // a delayed call's function, before OnComplete
  std::function<void()> onUpdate, onComplete;
  float duration = 0;
  float delay = 0;
  double waited = 0;  // of the delay
  double played = 0;  // since the delay ended
  Ease ease = Ease::OutQuad;
  LoopType loopType = LoopType::Restart;
  int loops = 1;  // -1: for ever
  bool realtime = false;
  bool begun = false;
  bool dead = false;
  int64_t bornFrame = 0;

  bool TargetAlive() const { return !owned || (target && target->object); }
  bool Active() const { return !dead && TargetAlive(); }
  void Advance(double dt);
  // Jumps to the final value and dies, calling OnComplete when asked.
  void Finish(bool callComplete);
  // Dies at once, or first jumps to the end when asked and the target is still there.
  void Kill(bool complete) {
    if (complete && TargetAlive())
      Finish(true);
    else
      dead = true;
  }
};

}  // namespace engine
