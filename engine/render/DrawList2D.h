#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

// Textures a 2D quad may sample. The renderer owns the GPU side; producers only name them.
enum class Texture2D : uint8_t {
  White,  // plain colour
  Font,   // the glyph atlas (alpha in the red channel)
  Icons,  // the generated icon atlas (RGBA)
};

// One textured, coloured quad in screen pixels (origin top-left, y down).
struct Quad2D {
  glm::vec2 min, max;  // screen rectangle
  glm::vec2 uvMin{0}, uvMax{1};
  Color color;
  Texture2D texture = Texture2D::White;
  // Optional clip rectangle in screen pixels (scroll views); empty when max <= min.
  glm::vec2 clipMin{0}, clipMax{0};
  // Radial fill: when fillRadial is set, only the part of the quad within fillAmount of a
  // turn, clockwise from the top, is drawn.
  bool fillRadial = false;
  float fillAmount = 1;
};

// What the UI and the world-space labels hand to the renderer each frame, in draw order.
struct DrawList2D {
  std::vector<Quad2D> quads;
  void Clear() { quads.clear(); }
};

}  // namespace engine
