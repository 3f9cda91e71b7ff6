#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class Canvas;

// A rectangle in screen pixels, origin at the bottom-left of the screen, y up.
struct ScreenRect {
  glm::vec2 min{0}, max{0};
  glm::vec2 size() const { return max - min; }
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
  }
  ScreenRect Intersect(const ScreenRect& o) const {
    ScreenRect r{glm::max(min, o.min), glm::min(max, o.max)};
    r.max = glm::max(r.max, r.min);
    return r;
  }
};

// Where a rect transform landed: its screen rectangle, its pivot point, and how many screen
// pixels one of its local units covers (canvas scale times the scales of the hierarchy).
struct RectPlacement {
  ScreenRect rect;
  glm::vec2 pivot{0};
  glm::vec2 unit{1};
};

// The 2D layout of a canvas object, next to its Transform. Anchors are fractions of the
// parent's rectangle; sizeDelta and anchoredPosition are in canvas units (reference
// pixels), y up. The Transform's local scale scales the rectangle about its pivot; its
// position is not used (place widgets through anchoredPosition or SetScreenPosition).
class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5f}, anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 sizeDelta{100};
  glm::vec2 anchoredPosition{0};

  // Stretches to the whole parent rectangle.
  void Stretch();

  // Resolved through the hierarchy up to the canvas, at the current screen size.
  RectPlacement Placement() const;
  ScreenRect ScreenRectangle() const { return Placement().rect; }
  // The rectangle in local units relative to the pivot (min is -pivot * size).
  ScreenRect rect() const;
  // The pivot in screen pixels; setting it moves anchoredPosition.
  glm::vec2 screenPosition() const { return Placement().pivot; }
  void SetScreenPosition(glm::vec2 screenPoint);

  // Placement of this rect inside a parent placement.
  RectPlacement PlaceIn(const RectPlacement& parent) const;

  void Serialize(Archive& a) override;

 private:
  RectPlacement ParentPlacement() const;
};

// Converts a screen point (pixels, bottom-left origin, y up) to the rect's local space
// (units, origin at the pivot, y up). False when the rect has no size to map through.
bool ScreenPointToLocalPoint(const RectTransform* rect, glm::vec2 screenPoint, glm::vec2* local);
// Whether a screen point lies in the rect's screen rectangle.
bool RectContains(const RectTransform* rect, glm::vec2 screenPoint);

}  // namespace engine
