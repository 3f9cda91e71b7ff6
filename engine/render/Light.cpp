#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(Light);

namespace {
int Depth(const Transform* t) {
  int d = 0;
  for (; t->parent(); t = t->parent()) ++d;
  return d;
}

size_t IndexIn(const std::vector<Transform*>& list, const Transform* t) {
  return size_t(std::find(list.begin(), list.end(), t) - list.begin());
}

// Whether `a` comes before `b` in a depth-first walk of the hierarchy (an object before
// its children, children in order, roots in order).
bool Before(const World& world, const Transform* a, const Transform* b) {
  int da = Depth(a), db = Depth(b);
  const Transform *x = a, *y = b;
  for (; da > db; --da) x = x->parent();
  for (; db > da; --db) y = y->parent();
  if (x == y) return Depth(a) < Depth(b);  // one holds the other
  while (x->parent() != y->parent()) {
    x = x->parent();
    y = y->parent();
  }
  const auto& siblings = x->parent() ? x->parent()->children() : world.roots();
  return IndexIn(siblings, x) < IndexIn(siblings, y);
}
}  // namespace

glm::vec3 Light::direction() const {
  return transform()->forward();
}

Light* Light::Main(const World* world) {
  const World* w = world ? world : World::Current();
  const RenderSystem* rs = w ? w->FindSystem<RenderSystem>() : nullptr;
  if (!rs) return nullptr;
  // Scenes hold one light or very few, so ordering them each time costs nothing.
  Light* best = nullptr;
  for (Light* l : rs->lights())
    if (!best || Before(*w, l->transform(), best->transform())) best = l;
  return best;
}

void Light::OnEnable() {
  world().System<RenderSystem>().Register(this);
}

void Light::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

void Light::Serialize(Archive& a) {
  a("color", color)("intensity", intensity)("shadowHeight", shadowHeight)("shadowStrength",
                                                                          shadowStrength);
}

}  // namespace engine
