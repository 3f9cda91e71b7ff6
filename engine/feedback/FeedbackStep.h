#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Object.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"

namespace engine {

enum class FeedbackKind { ScalePunch, ColorFlash, Particles, Sound, Haptic, Method };

// One authored step of a feedback sequence. Which fields matter depends on the kind:
//   ScalePunch  target (object or component; its transform), punch, vibrato, duration
//   ColorFlash  target (object or Renderer), color, property, duration
//   Particles   target (object or component with a bindable "Play")
//   Sound       key (sound bank), volume
//   Haptic      key (pattern name), or "Custom" with amplitude and duration
//   Method      event
struct FeedbackStep {
  FeedbackKind kind = FeedbackKind::ScalePunch;
  float delay = 0;
  float duration = 0.2f;
  Ref<Object> target;
  glm::vec3 punch{0.2f};
  int vibrato = 0;  // extra swings of the punch, each smaller than the last
  Color color = Color::White();
  std::string property = "_Color";
  std::string key;
  float volume = 1;
  float amplitude = 1;
  AuthoredEvent event;

  void Serialize(Archive& a) {
    a("kind", kind)("delay", delay)("duration", duration)("target", target)("punch", punch)(
        "vibrato", vibrato)("color", color)("property", property)("key", key)("volume", volume)(
        "amplitude", amplitude)("event", event);
  }
};

}  // namespace engine

MEADOW_ENUM_NAMES(engine::FeedbackKind, "ScalePunch", "ColorFlash", "Particles", "Sound", "Haptic",
                  "Method");
