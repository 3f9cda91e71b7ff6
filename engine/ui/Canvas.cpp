/*
 * Registers itself with the UISystem while enabled and works out how large its units are on the
 * screen. Screen size, scale factor and placement are computed afresh at each call, so nothing
 * here goes stale after a resize.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/ui/UISystem.h"

namespace engine {

MEADOW_COMPONENT(Canvas);

// A 2160x1920 screen on a 1080x1920 reference gives w = 1 and h = 0, so match 0.5 yields 2^0.5,
// about 1.41. A size that is not positive yields 1.
float Canvas::ScaleFor(glm::vec2 screen, glm::vec2 reference, float match) {
  if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
  // Blending in log space keeps the scale halfway between when the aspect differs.
  float w = std::log2(screen.x / reference.x), h = std::log2(screen.y / reference.y);
  return std::exp2(w + (h - w) * std::clamp(match, 0.0f, 1.0f));
}

glm::vec2 Canvas::ScreenSizeOf(World& world) {
  return world.System<UISystem>().screenSize();
}

glm::vec2 Canvas::screenSize() const {
  return ScreenSizeOf(world());
}

RectPlacement Canvas::Placement() const {
  RectPlacement p;
  p.rect = {{0, 0}, screenSize()};
  p.pivot = p.rect.max * 0.5f;
  p.unit = glm::vec2(scaleFactor());
  return p;
}

float Canvas::scaleFactor() const {
  return ScaleFor(screenSize(), referenceResolution, matchWidthOrHeight);
}

void Canvas::OnEnable() {
  world().System<UISystem>().AddCanvas(this);
}

void Canvas::OnDisable() {
  world().System<UISystem>().RemoveCanvas(this);
}

void Canvas::Serialize(Archive& a) {
  a("referenceResolution", referenceResolution)("matchWidthOrHeight", matchWidthOrHeight)(
      "sortOrder", sortOrder);
}

}  // namespace engine
