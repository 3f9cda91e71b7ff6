#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList2D.h"

namespace engine {

// CPU-side pixels of a shared 2D texture (the glyph atlas, the icon atlas). Producers
// fill them; the renderer uploads a bitmap again whenever its version changes.
struct Bitmap {
  int width = 0, height = 0;
  int channels = 4;  // 1 (alpha) or 4 (RGBA)
  std::vector<uint8_t> pixels;
  uint32_t version = 0;
};

class Bitmaps {
 public:
  static Bitmap& Get(Texture2D texture);
};

// Lays rich text out as quads: `origin` is the top-left of the first line in screen
// pixels, `pixelSize` the font size. Returns the laid-out size. Installed by the text
// module; until then nothing is drawn and the size is zero.
struct TextStyle {
  float pixelSize = 32;
  Color color = Color::White();
  int spriteSet = 0;  // which icon set <sprite=N> indexes
  // 0 left, 0.5 centre, 1 right, for each line within the widest line.
  float alignX = 0;
  // The whole text in the bold face (<b> tags then change nothing).
  bool bold = false;
  // A rim of this colour around every glyph (icons keep their own look); none when clear.
  Color outline = Color(0, 0, 0, 0);
};
using TextLayoutFn = std::function<glm::vec2(const std::string& richText, const TextStyle& style,
                                             glm::vec2 origin, DrawList2D* out)>;
void SetTextLayout(TextLayoutFn fn);
glm::vec2 LayoutText(const std::string& richText, const TextStyle& style, glm::vec2 origin,
                     DrawList2D* out);

}  // namespace engine
