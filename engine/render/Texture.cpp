/*
 * Guards pixel access by the picture's bounds and builds sprites; writes here leave the version
 * alone, so a picture already uploaded is refreshed only after Apply.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

// pixels_ is declared after the two sizes, so it is allocated from their clamped values.
Texture::Texture(int width, int height)
    : width_(std::clamp(width, 1, kMaxSize)),
      height_(std::clamp(height, 1, kMaxSize)),
      pixels_(size_t(width_) * size_t(height_), Color::Clear()) {}

bool Texture::SetPixels(const std::vector<Color>& pixels) {
  if (pixels.size() != pixels_.size()) return false;
  pixels_ = pixels;
  return true;
}

Color Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * size_t(width_) + size_t(x)] = c;
}

Sprite Sprite::Create(std::shared_ptr<Texture> texture, const glm::vec4& rect,
                      const glm::vec2& pivot, float pixelsPerUnit) {
  Sprite s;
  s.texture = std::move(texture);
  s.rect = rect;
  s.pivot = pivot;
  // Sprite::size divides by this, so zero or less falls back to 100.
  s.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
  return s;
}

}  // namespace engine
