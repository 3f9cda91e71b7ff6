#pragma once

#include <glm/glm.hpp>

namespace engine {

// Size in pixels of what the game draws into: the window's drawable, an offscreen
// target, or 540x960 when nothing has said otherwise (headless runs and tests).
class Screen {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  static int width();
  static int height();
  static glm::vec2 size() { return {float(width()), float(height())}; }
  // Ignores sizes below one pixel (a minimised window reports zero).
  static void SetSize(int width, int height);
};

}  // namespace engine
