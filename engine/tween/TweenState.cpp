#include "engine/tween/TweenState.h"

#include <algorithm>
#include <cmath>

namespace engine {

void TweenState::Advance(double dt) {
  if (!begun) {
    waited += dt;
    if (waited < delay) return;
    dt = waited - delay;
    begun = true;
    if (track) track->Begin();
  }
  played += dt;
  if (duration <= 0) {
    if (loops >= 0) return Finish(true);
    if (track) track->Apply(1);  // an endless zero-length loop just holds the end
    if (onUpdate) onUpdate();
    return;
  }
  double loop = std::floor(played / duration);
  if (loops >= 0 && loop >= std::max(loops, 1)) return Finish(true);
  float u = static_cast<float>((played - loop * duration) / duration);
  bool backward = loopType == LoopType::Yoyo && static_cast<int64_t>(loop) % 2 == 1;
  if (track) track->Apply(EvaluateEase(ease, backward ? 1 - u : u));
  if (onUpdate) onUpdate();
}

void TweenState::Finish(bool callComplete) {
  if (dead) return;
  dead = true;  // before callbacks, so they may kill or restart freely
  if (!begun) {
    begun = true;
    if (track) track->Begin();
  }
  // A yoyo with an even number of loops ends where it started.
  bool atEnd = loopType == LoopType::Restart || loops < 0 || std::max(loops, 1) % 2 == 1;
  if (track) track->Apply(atEnd ? 1.0f : 0.0f);
  if (onUpdate) onUpdate();
  // A target destroyed by the tween's own step ends it silently, like any dead target.
  if (!callComplete || !TargetAlive()) return;
  if (action) action();
  if (onComplete && TargetAlive()) onComplete();
}

}  // namespace engine
