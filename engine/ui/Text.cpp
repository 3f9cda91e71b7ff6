/*
 * Lays out a label and places the resulting block in its rectangle. Measuring and drawing keep
 * separate caches because their sizes differ: preferredSize works in canvas units, Draw in screen
 * pixels.
 */
#include "engine/ui/Text.h"

#include "engine/render/Bitmaps.h"
#include "engine/scene/GameObject.h"

namespace engine {

MEADOW_COMPONENT(Text);

glm::vec2 Text::Measure(float pixelSize) const {
  // Colour and alignment are not part of the key because they do not affect the size.
  if (pixelSize != measuredPixelSize_ || spriteSet != measuredSet_ || text != measuredText_) {
    TextStyle style;
    style.pixelSize = pixelSize;
    style.spriteSet = spriteSet;
    measured_ = LayoutText(text, style, {0, 0}, nullptr);
    measuredText_ = text;
    measuredPixelSize_ = pixelSize;
    measuredSet_ = spriteSet;
  }
  return measured_;
}

glm::vec2 Text::preferredSize() const {
  return Measure(fontSize);
}

void Text::Draw(const UIDrawContext& context) {
  float pixelSize = fontSize * context.placement.unit.y;
  if (text.empty() || pixelSize <= 0) return;
  // Relies on the enum listing rows of three: MiddleRight is 5, so column 2 and row 1, which puts
  // all the spare width left of the text and half the spare height above it.
  int index = static_cast<int>(alignment), column = index % 3, row = index / 3;
  TextStyle style;
  style.pixelSize = pixelSize;
  style.color = DrawColor(context);
  style.spriteSet = spriteSet;
  style.alignX = column * 0.5f;
  glm::vec2 size = drawn_.Update(text, style);
  glm::vec2 min, max;
  context.ToScreen(context.placement.rect, min, max);
  glm::vec2 origin(min.x + (max.x - min.x - size.x) * column * 0.5f,
                   min.y + (max.y - min.y - size.y) * row * 0.5f);
  size_t first = context.out->quads.size();
  drawn_.AppendTo(*context.out, origin);
  context.ApplyClip(first);
}

void Text::Serialize(Archive& a) {
  Graphic::Serialize(a);
  a("text", text)("fontSize", fontSize)("alignment", alignment)("spriteSet", spriteSet);
}

}  // namespace engine
