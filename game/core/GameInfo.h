#pragma once

namespace Game {

// The game's display name, for the window title and --version.
inline constexpr const char* kTitle = "Meadow Market";

const char* Title();

}  // namespace Game
