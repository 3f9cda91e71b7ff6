/*
 * Counts each due time from the previous due time, not from now, so small delays do not add up.
 */
#include "engine/platform/FramePacer.h"

namespace engine {

FramePacer::Clock::time_point FramePacer::Due(Clock::time_point now, int framesPerSecond) {
  if (framesPerSecond <= 0) {
    rate_ = 0;
    return now;
  }
  if (framesPerSecond != rate_) {
    rate_ = framesPerSecond;
    due_ = now;
    return now;
  }
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(1.0 / framesPerSecond));
  due_ += period;
  // At 50 frames a second the period is 20 ms, so being more than 80 ms late restarts the
  // schedule.
  if (now - due_ > period * kMaxLagPeriods) due_ = now;
  return due_ > now ? due_ : now;
}

}  // namespace engine
