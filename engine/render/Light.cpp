#include "engine/render/Light.h"

#include "engine/scene/ComponentType.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(Light);

glm::vec3 Light::direction() const {
  return transform()->forward();
}

Light* Light::Main(const World* world) {
  const World* w = world ? world : World::Current();
  if (!w) return nullptr;
  for (Light* l : w->FindObjectsOfType<Light>())
    if (l->enabled()) return l;
  return nullptr;
}

void Light::Serialize(Archive& a) {
  a("color", color)("intensity", intensity)("shadowHeight", shadowHeight)("shadowStrength",
                                                                          shadowStrength);
}

}  // namespace engine
