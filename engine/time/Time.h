#pragma once

#include <cstdint>

namespace engine {

// The clock of the current world. Scaled times follow timeScale; unscaled ones do not.
struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float timeScale = 1;
  double time = 0;          // scaled seconds since the world started
  double unscaledTime = 0;  // real seconds since the world started
  double fixedTime = 0;     // scaled time of the current fixed step
  int64_t frameCount = 0;
  bool inFixedStep = false;
  // Longest frame the scaled clock accepts; slower frames are treated as this long.
  float maximumDeltaTime = 1.0f / 3.0f;
  int targetFrameRate = -1;  // -1: as fast as the display allows
};

class Time {
 public:
  // deltaTime reads the fixed step inside FixedUpdate, like the frame's step elsewhere.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  // Absolute times are double: a float has only 1/64 s left after three days of play.
  static double time();
  static double unscaledTime();
  static int64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
