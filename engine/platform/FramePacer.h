#pragma once

#include <chrono>

namespace engine {

// Keeps frames on a fixed schedule: each is due one period after the one before, however
// long the work or the swap took, so the rate holds on average. A frame that is a little
// late is shown at once and the schedule catches up; after a long stall (a dragged window,
// a debugger) the schedule starts again from now instead of racing through the backlog.
class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  // A frame later than this many periods restarts the schedule.
  static constexpr int kMaxLagPeriods = 4;

  // When the frame that is ready at `now` should be shown; `now` itself when there is no
  // rate (framesPerSecond <= 0) or the frame is late.
  Clock::time_point Due(Clock::time_point now, int framesPerSecond);

 private:
  Clock::time_point due_{};
  int rate_ = 0;  // of the running schedule; 0 for none
};

}  // namespace engine
