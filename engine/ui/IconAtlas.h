#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// Where an icon sits in the icon texture.
struct IconRect {
  glm::vec2 uvMin{0}, uvMax{0};
};

// The game's icons, drawn from simple shapes into Bitmaps::Get(Texture2D::Icons) on first
// use (no art files), and the sprite sets that rich text indexes with <sprite=N>.
// Set 0: money, the ten goods, the cash desk and wrapping desk icons; set 1: the boosts;
// sets 2 to 11: one good each, 2 + the good's number.
class IconAtlas {
 public:
  // The uv rectangle of a named icon; nullptr when there is none.
  static const IconRect* Find(std::string_view name);
  static std::vector<std::string> Names();
  // Copies a named icon's square of RGBA pixels, rows top down; returns its side in pixels,
  // 0 when there is no such icon.
  static int Pixels(std::string_view name, std::vector<uint8_t>& rgba);

  // The icon name at an index of a sprite set; nullptr outside the set.
  static const std::string* SpriteName(int set, int index);
  // Replaces (or adds) a sprite set.
  static void SetSpriteSet(int set, std::vector<std::string> names);

 private:
  IconAtlas();
  static IconAtlas& Get();
  void Paint();

  std::unordered_map<std::string, IconRect> rects_;
  std::vector<std::string> order_;
  std::vector<std::vector<std::string>> sets_;
};

}  // namespace engine
