#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class World;

// Renders the world offscreen and writes a PNG. Uses the world's attached GL context when
// there is one (a windowed run), otherwise opens a hidden window just for the context.
class Screenshot {
 public:
  // Rows top first, RGBA; empty with a message on failure.
  static std::vector<uint8_t> Render(World& world, int width, int height, std::string& error);
  static bool Capture(World& world, const std::string& path, int width, int height,
                      std::string& error);
  // Writes RGBA pixels, rows top first, as a PNG; false with a message on failure.
  static bool WritePng(const std::string& path, int width, int height,
                       const std::vector<uint8_t>& rgba, std::string& error);
};

}  // namespace engine
