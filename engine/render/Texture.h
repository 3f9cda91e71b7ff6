#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/base/Color.h"

namespace engine {

// A picture's pixels on the CPU, row-major from the bottom row up (index y * width + x).
// Writes show once Apply() is called: the renderer uploads the pixels again whenever the
// version has risen.
class Texture {
 public:
  static constexpr int kMaxSize = 4096;

  // Transparent black; each side is clamped into 1..kMaxSize.
  Texture(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Color>& GetPixels() const { return pixels_; }
  // False, changing nothing, when the count is not width x height.
  bool SetPixels(const std::vector<Color>& pixels);
  // Clear outside the picture; writes outside it do nothing.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  void Apply() { ++version_; }
  uint32_t version() const { return version_; }

 private:
  int width_, height_;
  std::vector<Color> pixels_;
  uint32_t version_ = 1;
};

// A rectangle of a texture drawn as a picture: `rect` is (x, y, width, height) in pixels,
// `pivot` the point of the rectangle (0..1 on each side) that sits on its object.
struct Sprite {
  std::shared_ptr<Texture> texture;
  glm::vec4 rect{0};
  glm::vec2 pivot{0.5f};
  float pixelsPerUnit = 100;

  static Sprite Create(std::shared_ptr<Texture> texture, const glm::vec4& rect,
                       const glm::vec2& pivot, float pixelsPerUnit = 100);
  // Its size in world units before the object's scale.
  glm::vec2 size() const { return glm::vec2(rect.z, rect.w) / pixelsPerUnit; }
};

}  // namespace engine
