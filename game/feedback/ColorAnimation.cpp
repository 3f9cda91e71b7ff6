#include "game/feedback/ColorAnimation.h"

#include <memory>
#include <optional>

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/tween/Tweens.h"

MEADOW_COMPONENT(ColorAnimation);
MEADOW_METHOD(ColorAnimation, SetAnimate);
MEADOW_METHOD(ColorAnimation, PlayOnce);

void ColorAnimation::Start() {
  _image = gameObject()->GetComponent<engine::Image>();
  if (animateOnStart) SetAnimate(true);
}

void ColorAnimation::SetAnimate(bool value) {
  animate = value;
  if (value) engine::StartRoutine(this, Loop());
}

void ColorAnimation::FadeTo(const engine::Color& target) {
  // Animate may be switched on by another component before our first frame.
  if (!_image) _image = gameObject()->GetComponent<engine::Image>();
  engine::Image* image = _image.Get();
  if (!image) return;
  // Like every tween, start from the colour the image has at the first step, so a fade
  // that follows another one picks up where that one really ended.
  auto from = std::make_shared<std::optional<engine::Color>>();
  engine::Tweens::Value(image, 0, 1, AnimationSpeed, [image, from, target](float t) {
    if (!*from) *from = image->color;
    image->color = engine::Lerp(**from, target, t);
  });
}

engine::Routine ColorAnimation::Cycle() {
  FadeTo(endColor);
  co_await engine::WaitForSecondsRealtime{AnimationSpeed};
  FadeTo(startColor);
  co_await engine::WaitForSecondsRealtime{AnimationSpeed};
}

engine::Routine ColorAnimation::Loop() {
  while (animate) co_await Cycle();
}

void ColorAnimation::PlayOnce() {
  engine::StartRoutine(this, Cycle());
}

void ColorAnimation::Serialize(engine::Archive& a) {
  a("animateOnStart", animateOnStart)("AnimationSpeed", AnimationSpeed)("startColor", startColor)(
      "endColor", endColor)("animate", animate);
}
