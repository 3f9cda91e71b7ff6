#pragma once

#include <string>

#include "engine/serialize/Archive.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A coloured rectangle, optionally showing an icon of the atlas, optionally only partly
// filled (progress bars, radial timers).
class Image final : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string sprite;  // icon name; empty for a plain colour
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom,
  // 1 from the top. Radial fills always run clockwise from the top, the one radial mode
  // the draw list has; fillOrigin and fillClockwise are kept as authored but not used.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;

  void Draw(const UIDrawContext& context) override;
  void Serialize(Archive& a) override;
};

}  // namespace engine

MEADOW_ENUM_NAMES(engine::Image::Type, "Simple", "Filled");
MEADOW_ENUM_NAMES(engine::Image::FillMethod, "Horizontal", "Vertical", "Radial360");
