/*
 * Keeps the quads of one laid-out text and hands out shifted copies. Update must run before
 * AppendTo, which draws whatever the last layout left.
 */
#include "engine/render/CachedText.h"

namespace engine {

namespace {
bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.pixelSize == b.pixelSize && a.color == b.color && a.spriteSet == b.spriteSet &&
         a.alignX == b.alignX && a.bold == b.bold && a.outline == b.outline;
}
}  // namespace

glm::vec2 CachedText::Update(const std::string& text, const TextStyle& style) {
  // A rebaked atlas moves the glyphs and icons the kept quads point at.
  const uint32_t atlases =
      Bitmaps::Get(Texture2D::Font).version * 65599u + Bitmaps::Get(Texture2D::Icons).version;
  // The text is compared last, after the cheaper checks.
  if (valid_ && atlases == atlases_ && SameStyle(style, style_) && text == text_) return size_;
  atlases_ = atlases;
  quads_.Clear();
  size_ = LayoutText(text, style, {0, 0}, &quads_);
  text_ = text;
  style_ = style;
  valid_ = true;
  return size_;
}

void CachedText::AppendTo(DrawList2D& out, glm::vec2 origin) const {
  // Copied by value, so the kept quads stay at the origin for the next call.
  for (Quad2D q : quads_.quads) {
    q.min += origin;
    q.max += origin;
    out.quads.push_back(q);
  }
}

}  // namespace engine
