#pragma once

namespace engine {

// Suspends a routine for seconds of scaled game time; a time scale of 0 holds it. Zero or
// less waits for the next frame.
struct WaitForSeconds {
  float seconds = 0;
};

}  // namespace engine
