/*
 * Owns the three shared bitmaps and the installed text layout function, both created on first use,
 * so callers need no set-up order.
 */
#include "engine/render/Bitmaps.h"

#include <array>

namespace engine {

Bitmap& Bitmaps::Get(Texture2D texture) {
  static std::array<Bitmap, 3> bitmaps = [] {
    std::array<Bitmap, 3> b;
    // White alone is filled here; the other two stay empty until a producer writes them.
    b[0] = {1, 1, 4, {255, 255, 255, 255}, 1};  // White
    return b;
  }();
  return bitmaps[static_cast<size_t>(texture)];
}

namespace {
TextLayoutFn& Layout() {
  static TextLayoutFn fn;
  return fn;
}
}  // namespace

void SetTextLayout(TextLayoutFn fn) {
  Layout() = std::move(fn);
}

glm::vec2 LayoutText(const std::string& richText, const TextStyle& style, glm::vec2 origin,
                     DrawList2D* out) {
  return Layout() ? Layout()(richText, style, origin, out) : glm::vec2(0);
}

}  // namespace engine
