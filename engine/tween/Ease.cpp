/*
 * Maps linear progress to eased progress with one closed formula per curve, keeping no state.
 * Input outside 0 to 1 is clamped first.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

float EvaluateEase(Ease ease, float t) {
  // The ends are returned exactly, since some formulas miss them: OutElastic would give about
  // 1.0005 at t = 1.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float pi = std::numbers::pi_v<float>;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      float u = 2 - 2 * t;
      return t < 0.5f ? 4 * t * t * t : 1 - u * u * u / 2;
    }
    case Ease::InSine:
      return 1 - std::cos(t * pi / 2);
    case Ease::OutSine:
      return std::sin(t * pi / 2);
    case Ease::InOutSine:
      return -(std::cos(pi * t) - 1) / 2;
    // Peaks at about 1.1 near t = 0.58, then settles back to 1.
    case Ease::OutBack: {
      constexpr float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
    case Ease::OutElastic: {
      constexpr float c4 = 2 * pi / 3;
      return std::pow(2.0f, -10 * t) * std::sin((10 * t - 0.75f) * c4) + 1;
    }
    // Four parabolas meet at height 1, with low points at 0.75, 0.9375 and 0.984375 after the
    // first.
    case Ease::OutBounce: {
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

}  // namespace engine
