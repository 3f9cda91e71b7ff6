#pragma once

#include "engine/render/DrawList2D.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// What a graphic needs to draw itself: where it landed, the inherited opacity and clip,
// and the list to append to. Quads go out in screen pixels with y down.
struct UIDrawContext {
  DrawList2D* out = nullptr;
  float screenHeight = 0;
  RectPlacement placement;
  float alpha = 1;
  bool clipped = false;
  ScreenRect clip;  // y up, like every rectangle of the interface

  // Converts a y-up rectangle to the draw list's y-down pixels.
  void ToScreen(const ScreenRect& r, glm::vec2& min, glm::vec2& max) const {
    min = {r.min.x, screenHeight - r.max.y};
    max = {r.max.x, screenHeight - r.min.y};
  }
  // Sets the clip of quads appended from index `first` on.
  void ApplyClip(size_t first) const {
    if (!clipped) return;
    glm::vec2 min, max;
    ToScreen(clip, min, max);
    for (size_t i = first; i < out->quads.size(); ++i) {
      out->quads[i].clipMin = min;
      out->quads[i].clipMax = max;
    }
  }
};

}  // namespace engine
