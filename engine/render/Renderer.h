#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// Base of everything drawn in the world. Per-instance colour properties ("_Color",
// "_RimColor") live here so tweens and effects can change them without knowing the mesh.
class Renderer : public Component {
 public:
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kRimColor = "_RimColor";

  Color GetColor(const std::string& property = kColor) const;
  void SetColor(const std::string& property, const Color& c);
  void SetColor(const Color& c) { SetColor(kColor, c); }
  bool HasColor(const std::string& property) const { return colors_.count(property) != 0; }

  bool visible = true;

 protected:
  // The authored base colour is serialized by subclasses through this map.
  std::unordered_map<std::string, Color> colors_{{kColor, Color::White()}};
};

}  // namespace engine
