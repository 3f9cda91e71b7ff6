#include "engine/nav/NavObstacle.h"

#include "engine/nav/NavSystem.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(NavObstacle);

void NavObstacle::Serialize(Archive& a) {
  a("center", center)("size", size);
}

// A station appearing or going away changes where agents may walk.
void NavObstacle::OnEnable() {
  world().System<NavSystem>().Rebuild();
}
void NavObstacle::OnDisable() {
  if (auto* nav = world().FindSystem<NavSystem>()) nav->Rebuild();
}

}  // namespace engine
