// Tests never touch real devices: SDL's dummy drivers stand in for the sound card and the
// display unless a test asks for something else.
#include <cstdlib>

namespace {
[[maybe_unused]] const bool kDummyDevices = [] {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
