#pragma once

namespace engine {

// Easing curves of tweens: progress in [0, 1] to eased progress (0 at 0, 1 at 1; the Back
// and Elastic curves overshoot in between).
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
  OutElastic,
  OutBounce,
};

float EvaluateEase(Ease ease, float t);

}  // namespace engine
