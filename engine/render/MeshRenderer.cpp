/*
 * Saves the mesh renderer's settings and keeps it registered with the world's RenderSystem between
 * OnEnable and OnDisable.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentType.h"

namespace engine {

MEADOW_COMPONENT(MeshRenderer);

void MeshRenderer::Serialize(Archive& a) {
  a("mesh", mesh)("castShadow", castShadow)("visible", visible)("color", color_)("rimColor",
                                                                                 rimColor_);
}

void MeshRenderer::OnEnable() {
  world().System<RenderSystem>().Register(this);
}

void MeshRenderer::OnDisable() {
  // A world without a RenderSystem leaves nothing to unregister from.
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

}  // namespace engine
