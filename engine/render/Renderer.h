#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/scene/Component.h"

namespace engine {

// Base of everything drawn in the world. Per-instance colour properties ("_Color",
// "_RimColor") live here so tweens and effects can change them without knowing the mesh.
// Properties are named by id (PropertyToID, once), so drawing never hashes a name.
class Renderer : public Component {
 public:
  static constexpr const char* kColor = "_Color";
  static constexpr const char* kRimColor = "_RimColor";
  // The ids PropertyToID gives the two properties every renderer knows.
  static constexpr int kColorId = 0;
  static constexpr int kRimColorId = 1;

  // The id of a property name, the same for the life of the process.
  static int PropertyToID(std::string_view name);

  // Clear for a property the renderer does not have.
  Color GetColor(int property = kColorId) const;
  Color GetColor(const std::string& property) const { return GetColor(PropertyToID(property)); }
  void SetColor(int property, const Color& c);
  void SetColor(const std::string& property, const Color& c) {
    SetColor(PropertyToID(property), c);
  }
  void SetColor(const Color& c) { SetColor(kColorId, c); }
  bool HasColor(int property) const;
  bool HasColor(const std::string& property) const { return HasColor(PropertyToID(property)); }

  bool visible = true;

 protected:
  // The authored base colour is serialized by subclasses through these.
  Color color_ = Color::White();
  Color rimColor_ = Color::Clear();
  bool hasRim_ = false;
  std::vector<std::pair<int, Color>> more_;  // any other property that was set
};

}  // namespace engine
