/*
 * Keeps colour properties by integer id: the two common ones in fields of their own, the others in
 * a list searched from the front.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace engine {

int Renderer::PropertyToID(std::string_view name) {
  // The seed order must match kColorId 0 and kRimColorId 1; the first other name gets id 2. Names
  // are never removed, so ids stay valid.
  static std::vector<std::string> names{kColor, kRimColor};
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) return int(it - names.begin());
  names.emplace_back(name);
  return int(names.size() - 1);
}

Color Renderer::GetColor(int property) const {
  if (property == kColorId) return color_;
  if (property == kRimColorId) return rimColor_;  // clear when it has none
  for (const auto& [id, c] : more_)
    if (id == property) return c;
  return Color::Clear();
}

void Renderer::SetColor(int property, const Color& c) {
  if (property == kColorId) {
    color_ = c;
  } else if (property == kRimColorId) {
    rimColor_ = c;
    // Even a clear colour counts as set from here on.
    hasRim_ = true;
  } else {
    for (auto& [id, old] : more_)
      if (id == property) {
        old = c;
        return;
      }
    more_.emplace_back(property, c);
  }
}

bool Renderer::HasColor(int property) const {
  if (property == kColorId) return true;
  if (property == kRimColorId) return hasRim_;
  return std::any_of(more_.begin(), more_.end(),
                     [property](const auto& p) { return p.first == property; });
}

}  // namespace engine
