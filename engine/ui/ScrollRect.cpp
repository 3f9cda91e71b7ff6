/*
 * Scrolls by shifting the content's screen position, comparing content and viewport in pixels.
 * OnDrag applies the whole movement first and Clamp then takes back what opened a gap, so Clamp
 * has to read the rectangles after the move. No scroll offset is stored; normalizedPosition is
 * derived from the two rectangles.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/ui/RectMask.h"

namespace engine {

MEADOW_COMPONENT(ScrollRect);

RectTransform* ScrollRect::Viewport() const {
  return viewport ? viewport.Get() : gameObject()->GetComponent<RectTransform>();
}

void ScrollRect::Awake() {
  RectTransform* v = Viewport();
  if (v && !v->gameObject()->GetComponent<RectMask>()) v->gameObject()->AddComponent<RectMask>();
}

glm::vec2 ScrollRect::normalizedPosition() const {
  RectTransform* v = Viewport();
  if (!v || !content) return glm::vec2(0);
  ScreenRect view = v->ScreenRectangle(), c = content->ScreenRectangle();
  // hidden is how far the content exceeds the viewport. A view of 0 to 100 over content of -50 to
  // 250 hides 200 and gives 50 / 200 = 0.25. An axis that hides nothing stays 0.
  glm::vec2 hidden = c.size() - view.size(), out(0);
  for (int axis = 0; axis < 2; ++axis)
    if (hidden[axis] > 0) out[axis] = (view.min[axis] - c.min[axis]) / hidden[axis];
  return out;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
  RectTransform* v = Viewport();
  if (!v || !content) return;
  ScreenRect view = v->ScreenRectangle(), c = content->ScreenRectangle();
  // The inverse of normalizedPosition: in the same example position 1 shifts the content by -150,
  // to -200 to 100, so the far ends meet. The horizontal and vertical switches are not consulted.
  glm::vec2 hidden = c.size() - view.size(), shift(0);
  for (int axis = 0; axis < 2; ++axis)
    if (hidden[axis] > 0)
      shift[axis] =
          view.min[axis] - glm::clamp(position[axis], 0.0f, 1.0f) * hidden[axis] - c.min[axis];
  content->SetScreenPosition(content->screenPosition() + shift);
}

void ScrollRect::OnDrag(PointerEvent& event) {
  if (!content) return;
  glm::vec2 d(horizontal ? event.delta.x : 0, vertical ? event.delta.y : 0);
  content->SetScreenPosition(content->screenPosition() + d);
  Clamp();
}

// Keeps the viewport covered: content larger than the viewport never shows a gap at an
// end; smaller content stays at the top-left.
void ScrollRect::Clamp() {
  RectTransform* v = Viewport();
  if (!v || !content) return;
  ScreenRect view = v->ScreenRectangle(), c = content->ScreenRectangle();
  glm::vec2 shift(0);
  const bool axes[2] = {horizontal, vertical};
  for (int axis = 0; axis < 2; ++axis) {
    if (!axes[axis]) continue;
    // Content that fits is pinned by its left edge and, y being up, by its max y. Larger content
    // can leave a gap at one end only, so one branch is enough.
    if (c.size()[axis] <= view.size()[axis])
      shift[axis] = axis == 0 ? view.min.x - c.min.x : view.max.y - c.max.y;
    else if (c.min[axis] > view.min[axis])
      shift[axis] = view.min[axis] - c.min[axis];
    else if (c.max[axis] < view.max[axis])
      shift[axis] = view.max[axis] - c.max[axis];
  }
  if (shift != glm::vec2(0)) content->SetScreenPosition(content->screenPosition() + shift);
}

void ScrollRect::Serialize(Archive& a) {
  a("content", content)("viewport", viewport)("horizontal", horizontal)("vertical", vertical);
}

}  // namespace engine
