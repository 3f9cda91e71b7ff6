#pragma once

namespace engine {

// What a suspended routine waits for, as the routine system schedules it.
struct RoutineWait {
  enum class Clock { NextFrame, Scaled, Realtime };
  Clock clock = Clock::NextFrame;
  float seconds = 0;
};

}  // namespace engine
