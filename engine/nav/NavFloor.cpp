#include "engine/nav/NavFloor.h"

#include "engine/nav/NavSystem.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(NavFloor);

void NavFloor::Serialize(Archive& a) {
  a("center", center)("size", size);
}

void NavFloor::OnEnable() {
  world().System<NavSystem>().Rebuild();
}
void NavFloor::OnDisable() {
  if (auto* nav = world().FindSystem<NavSystem>()) nav->Rebuild();
}

}  // namespace engine
