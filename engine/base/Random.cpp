#include "engine/base/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Engine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}
}  // namespace

void Random::Seed(std::optional<uint64_t> seed) {
  Engine().seed(seed ? *seed : std::random_device{}());
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Engine());
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return min + (max - min) * Value();
}

float Random::Value() {
  // 24 random bits give every float in [0, 1] on a uniform grid, both ends included.
  return static_cast<float>(Engine()() >> 40) / static_cast<float>((1u << 24) - 1);
}

}  // namespace engine
