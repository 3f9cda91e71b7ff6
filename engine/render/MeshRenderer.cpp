#include "engine/render/MeshRenderer.h"

#include "engine/scene/ComponentType.h"

namespace engine {

MEADOW_COMPONENT(MeshRenderer);

void MeshRenderer::Serialize(Archive& a) {
  a("mesh", mesh)("castShadow", castShadow)("visible", visible)("color", colors_[kColor])(
      "rimColor", colors_[kRimColor]);
}

}  // namespace engine
