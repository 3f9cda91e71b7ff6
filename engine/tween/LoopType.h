#pragma once

namespace engine {

// How a looping tween starts its next loop: from the start again, or back the other way.
enum class LoopType { Restart, Yoyo };

}  // namespace engine
