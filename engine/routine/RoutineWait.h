#pragma once

namespace engine {

// What a suspended routine waits for, as the routine system schedules it. A routine waiting
// for another one's end is woken by it, never queued.
struct RoutineWait {
  enum class Clock { NextFrame, Scaled, Realtime, Routine };
  Clock clock = Clock::NextFrame;
  float seconds = 0;
};

}  // namespace engine
