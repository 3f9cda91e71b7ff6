#pragma once

#include <glm/glm.hpp>

namespace engine {

// Linear RGBA colour with components in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }

  glm::vec4 ToVec4() const { return {r, g, b, a}; }
  // Parses "#rrggbb" or "#rrggbbaa"; returns false and leaves out alone on bad input.
  static bool FromHex(const char* text, Color& out);

  friend bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

}  // namespace engine
