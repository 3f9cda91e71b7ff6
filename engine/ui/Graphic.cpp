/*
 * Multiplies the authored colour by the tint per channel; the context's alpha scales only the
 * opacity.
 */
#include "engine/ui/Graphic.h"

#include "engine/serialize/Archive.h"

namespace engine {

void Graphic::Serialize(Archive& a) {
  a("color", color)("raycastTarget", raycastTarget);
}

Color Graphic::DrawColor(const UIDrawContext& context) const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * context.alpha};
}

}  // namespace engine
