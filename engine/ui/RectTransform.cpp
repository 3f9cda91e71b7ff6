/*
 * Resolves anchors, offsets and scales into screen pixels. Placement climbs through
 * ParentPlacement until it meets a canvas or runs out of parents, and PlaceIn then applies one
 * level at a time on the way back. Results are not cached here, so they follow the current fields
 * and each query repeats the climb.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/ui/Canvas.h"

namespace engine {
MEADOW_COMPONENT(RectTransform);

void RectTransform::Stretch() {
  anchorMin = glm::vec2(0);
  anchorMax = glm::vec2(1);
  sizeDelta = glm::vec2(0);
  anchoredPosition = glm::vec2(0);
}

RectPlacement RectTransform::PlaceIn(const RectPlacement& parent) const {
  glm::vec2 parentSize = parent.rect.size();
  glm::vec2 aMin = parent.rect.min + parentSize * anchorMin;
  glm::vec2 span = parentSize * (anchorMax - anchorMin);
  // The anchor span is already in pixels while sizeDelta is in units. In a 1000 pixel parent with
  // unit 2, the default anchors, pivot and sizeDelta of 100 give span 0 and size 200, from 400 to
  // 600.
  glm::vec2 size = span + sizeDelta * parent.unit;
  glm::vec2 scale(transform()->localScale());
  RectPlacement p;
  p.pivot = aMin + span * pivot + anchoredPosition * parent.unit;
  glm::vec2 a = p.pivot - size * pivot * scale, b = a + size * scale;
  // A negative scale swaps the corners; sorting them keeps min below max, as Contains and size()
  // need.
  p.rect = {glm::min(a, b), glm::max(a, b)};
  p.unit = parent.unit * scale;
  return p;
}

RectPlacement RectTransform::ParentPlacement() const {
  for (Transform* t = transform()->parent(); t; t = t->parent()) {
    GameObject* o = t->gameObject();
    // The canvas is asked first, so an object with both components is placed by its canvas.
    // Objects with neither are passed over.
    if (const Canvas* c = o->GetComponent<Canvas>()) return c->Placement();
    if (const RectTransform* r = o->GetComponent<RectTransform>()) return r->Placement();
  }
  // Not under a canvas: lay out against the whole screen at one pixel per unit.
  RectPlacement p;
  p.rect = {{0, 0}, Canvas::ScreenSizeOf(world())};
  p.pivot = p.rect.max * 0.5f;
  return p;
}

RectPlacement RectTransform::Placement() const {
  if (const Canvas* c = gameObject()->GetComponent<Canvas>()) return c->Placement();
  return PlaceIn(ParentPlacement());
}

ScreenRect RectTransform::rect() const {
  RectPlacement p = Placement();
  // The pixel size is positive even for a mirrored rect, hence the absolute unit; the floor avoids
  // dividing by zero.
  glm::vec2 size = p.rect.size() / glm::max(glm::abs(p.unit), glm::vec2(1e-6f));
  return {-pivot * size, (1.0f - pivot) * size};
}

void RectTransform::SetScreenPosition(glm::vec2 screenPoint) {
  if (gameObject()->GetComponent<Canvas>()) return;  // a canvas always covers the screen
  RectPlacement parent = ParentPlacement();
  if (parent.unit.x == 0 || parent.unit.y == 0) return;
  // One unit of anchoredPosition moves the pivot by parent.unit pixels, so a gap of 20 pixels at
  // unit 2 adds 10.
  anchoredPosition += (screenPoint - PlaceIn(parent).pivot) / parent.unit;
}

void RectTransform::Serialize(Archive& a) {
  a("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)("sizeDelta", sizeDelta)(
      "anchoredPosition", anchoredPosition);
}

bool ScreenPointToLocalPoint(const RectTransform* rect, glm::vec2 screenPoint, glm::vec2* local) {
  if (!rect || !local) return false;
  RectPlacement p = rect->Placement();
  if (p.unit.x == 0 || p.unit.y == 0) return false;
  *local = (screenPoint - p.pivot) / p.unit;
  return true;
}

bool RectContains(const RectTransform* rect, glm::vec2 screenPoint) {
  return rect && rect->ScreenRectangle().Contains(screenPoint);
}

}  // namespace engine
