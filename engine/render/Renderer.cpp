#include "engine/render/Renderer.h"

namespace engine {

Color Renderer::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::Clear() : it->second;
}

void Renderer::SetColor(const std::string& property, const Color& c) {
  colors_[property] = c;
}

}  // namespace engine
