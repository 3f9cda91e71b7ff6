#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/render/CachedText.h"
#include "engine/serialize/Archive.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A rich-text label placed in its rectangle by its alignment. fontSize is in canvas units.
class Text final : public Graphic {
 public:
  enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
  };

  std::string text;
  float fontSize = 36;
  Alignment alignment = Alignment::MiddleCenter;
  int spriteSet = 0;

  // The laid-out size of the text in canvas units.
  glm::vec2 preferredSize() const;

  void Draw(const UIDrawContext& context) override;
  void Serialize(Archive& a) override;

 private:
  glm::vec2 Measure(float pixelSize) const;

  // What Draw shows, laid out again only when the text or its look changes.
  CachedText drawn_;
  // Measuring lays the text out once more; most labels do not change between frames.
  mutable std::string measuredText_;
  mutable float measuredPixelSize_ = -1;
  mutable int measuredSet_ = -1;
  mutable glm::vec2 measured_{0};
};

}  // namespace engine

MEADOW_ENUM_NAMES(engine::Text::Alignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft",
                  "MiddleCenter", "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");
