/*
 * Scales the object up to endValue, holds it and brings it back, either in a repeating cycle or as
 * a single pass. Start records the authored scale, which both routines use as their resting size,
 * so it has to run before the first return. SetAnimate and PlayOnce only launch routines and
 * return at once; the timing lives in the waits inside Loop and Once. The two routines do not
 * coordinate, yet both drive the same transform.
 */
#include "game/feedback/ScaleAnimation.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"

MEADOW_COMPONENT(ScaleAnimation);
MEADOW_METHOD(ScaleAnimation, SetAnimate);
MEADOW_METHOD(ScaleAnimation, PlayOnce);
MEADOW_METHOD(ScaleAnimation, PlayOnceWithSet);
MEADOW_METHOD(ScaleAnimation, TestAnimation);

void ScaleAnimation::Start() {
  // Taken once, so a scale set later, such as initialScaleToSet, does not change the size the
  // animation returns to.
  origiginalValue = transform()->localScale();
  if (animateOnStart) SetAnimate(true);
}

void ScaleAnimation::SetAnimate(bool value) {
  animate = value;
  if (value) engine::StartRoutine(this, Loop());
}

engine::Routine ScaleAnimation::Loop() {
  // The flag is tested only here, between cycles, so clearing it mid-cycle still lets the object
  // shrink back instead of stopping enlarged.
  while (animate) {
    // AnimationSpeed is a duration in seconds, so larger values animate more slowly.
    engine::Tweens::Scale(transform(), endValue, AnimationSpeed).OnComplete([this] {
      beginEvent.Invoke();
    });
    beginEvent.Invoke();
    co_await engine::WaitForSecondsRealtime{AnimationSpeed};
    co_await engine::WaitForSeconds{withDelay};
    endEvent.Invoke();
    engine::Tweens::Scale(transform(), origiginalValue, AnimationSpeed);
    co_await engine::WaitForSecondsRealtime{AnimationSpeed};
    // Guarantees that a cycle gives up at least one frame, even when AnimationSpeed and withDelay
    // are both 0.
    co_await engine::NextFrame{};
  }
}

void ScaleAnimation::PlayOnce(bool reverce) {
  engine::StartRoutine(this, Once(reverce));
}

// A single pass that neither reads animate nor fires the events. With AnimationSpeed 0.2,
// withDelay 1 and reverceScale set, it lasts about 0.2 + 1 + 0.2 = 1.4 seconds.
engine::Routine ScaleAnimation::Once(bool reverce) {
  engine::Tweens::Scale(transform(), reverce ? origiginalValue : endValue, AnimationSpeed);
  co_await engine::WaitForSecondsRealtime{AnimationSpeed};
  co_await engine::WaitForSeconds{withDelay};
  if (reverceScale) {
    engine::Tweens::Scale(transform(), origiginalValue, AnimationSpeed);
    co_await engine::WaitForSecondsRealtime{AnimationSpeed};
  }
}

void ScaleAnimation::PlayOnceWithSet() {
  transform()->SetLocalScale(initialScaleToSet);
  // The starting scale is applied even to an inactive object; only the routine needs an active
  // one.
  if (gameObject()->activeInHierarchy()) PlayOnce(false);
}

void ScaleAnimation::Serialize(engine::Archive& a) {
  a("beginEvent", beginEvent)("endEvent", endEvent)("animate", animate)(
      "animateOnStart", animateOnStart)("withDelay", withDelay)("AnimationSpeed", AnimationSpeed)(
      "endValue", endValue)("reverceScale", reverceScale)("initialScaleToSet", initialScaleToSet);
}
