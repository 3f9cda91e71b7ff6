/*
 * Forwards handle calls to the shared tween state, which the handle does not keep alive. Each
 * setter locks the state through Live and skips the change if the tween has ended or its target is
 * gone.
 */
#include "engine/tween/Tween.h"

#include "engine/tween/TweenState.h"

namespace engine {

std::shared_ptr<TweenState> Tween::Live() const {
  auto s = state_.lock();
  return s && s->Active() ? s : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto s = Live()) s->ease = ease;
  return *this;
}

Tween& Tween::SetRealtime(bool realtime) {
  if (auto s = Live()) s->realtime = realtime;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto s = Live(); s && !s->begun) s->delay = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto s = Live()) {
    // Zero is kept but plays as one loop.
    s->loops = loops < 0 ? -1 : loops;
    s->loopType = type;
  }
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto s = Live()) s->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto s = Live()) s->onComplete = std::move(callback);
  return *this;
}

void Tween::Kill(bool complete) {
  // Tests only `dead`, so a tween whose target is gone can still be flagged.
  auto s = state_.lock();
  if (s && !s->dead) s->Kill(complete);
}

bool Tween::IsActive() const {
  return Live() != nullptr;
}

}  // namespace engine
