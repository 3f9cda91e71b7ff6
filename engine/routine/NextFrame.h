#pragma once

namespace engine {

// Suspends a routine until the next frame.
struct NextFrame {};

}  // namespace engine
