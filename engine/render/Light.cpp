#include "engine/render/Light.h"

#include "engine/scene/ComponentType.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(Light);

namespace {
// Depth-first in hierarchy order, stopping at the first hit: the renderer asks every frame.
Light* FirstEnabled(const GameObject& o) {
  if (!o.activeInHierarchy()) return nullptr;
  for (Light* l : o.GetComponents<Light>())
    if (l->enabled()) return l;
  for (Transform* child : o.transform()->children())
    if (Light* l = FirstEnabled(*child->gameObject())) return l;
  return nullptr;
}
}  // namespace

glm::vec3 Light::direction() const {
  return transform()->forward();
}

Light* Light::Main(const World* world) {
  const World* w = world ? world : World::Current();
  if (!w) return nullptr;
  for (Transform* root : w->roots())
    if (Light* l = FirstEnabled(*root->gameObject())) return l;
  return nullptr;
}

void Light::Serialize(Archive& a) {
  a("color", color)("intensity", intensity)("shadowHeight", shadowHeight)("shadowStrength",
                                                                          shadowStrength);
}

}  // namespace engine
