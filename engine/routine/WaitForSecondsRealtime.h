#pragma once

namespace engine {

// Suspends a routine for seconds of real time, whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds = 0;
};

}  // namespace engine
