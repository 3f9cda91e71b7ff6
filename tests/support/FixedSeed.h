#pragma once

#include <cstdint>

#include "engine/base/Random.h"

namespace test {

// The seed of every test world's random numbers (customers' orders and looks, spawn
// points, boosts, particles): each run of a test plays the same game, so a failure seen
// once is seen again.
inline constexpr uint64_t kSeed = 1;

inline void SeedTheGame(uint64_t seed = kSeed) { engine::Random::Seed(seed); }

}  // namespace test
