/*
 * Gives static access to the clock of the current world. Each call looks that world up again, so
 * results follow a change of world. Without one, reads and writes go to a shared fallback state.
 */
#include "engine/time/Time.h"

#include "engine/scene/World.h"

namespace engine {
namespace {
TimeState& T() {
  static TimeState none;
  World* w = World::Current();
  return w ? w->time() : none;
}
}  // namespace

float Time::deltaTime() {
  const TimeState& t = T();
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
  return T().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return T().fixedDeltaTime;
}
float Time::timeScale() {
  return T().timeScale;
}
void Time::SetTimeScale(float scale) {
  // Negative scales become 0, so scaled time can stop but not run backwards.
  T().timeScale = scale < 0 ? 0 : scale;
}
double Time::time() {
  const TimeState& t = T();
  return t.inFixedStep ? t.fixedTime : t.time;
}
double Time::unscaledTime() {
  return T().unscaledTime;
}
int64_t Time::frameCount() {
  return T().frameCount;
}
int Time::targetFrameRate() {
  return T().targetFrameRate;
}
void Time::SetTargetFrameRate(int fps) {
  T().targetFrameRate = fps;
}

}  // namespace engine
