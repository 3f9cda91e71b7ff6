#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// The root of a screen-space interface. Its children are laid out in canvas units of the
// reference resolution, scaled to the screen by matching its width (0), its height (1) or
// a blend in between. Canvases draw by sortOrder, then in scene order.
class Canvas final : public Component {
 public:
  glm::vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  int sortOrder = 0;

  // Screen pixels per canvas unit at the current screen size.
  float scaleFactor() const;
  glm::vec2 screenSize() const;
  // The whole screen, at the canvas scale.
  RectPlacement Placement() const;
  static glm::vec2 ScreenSizeOf(World& world);
  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);

  void OnEnable() override;
  void OnDisable() override;
  void Serialize(Archive& a) override;
};

}  // namespace engine
