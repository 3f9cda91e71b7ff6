#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// The game's single source of randomness. Unseeded by default; --seed makes a run
// repeatable.
class Random {
 public:
  static void Seed(std::optional<uint64_t> seed);
  // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform float in [min, max].
  static float Range(float min, float max);
  // Uniform float in [0, 1].
  static float Value();
};

}  // namespace engine
