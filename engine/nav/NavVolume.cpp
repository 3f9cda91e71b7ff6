/*
 * Serializes a box's two vectors and marks the navmesh due for rebuilding on enable and disable.
 */
#include "engine/nav/NavVolume.h"

#include "engine/nav/NavSystem.h"
#include "engine/serialize/Archive.h"

namespace engine {

void NavVolume::Serialize(Archive& a) {
  a("center", center)("size", size);
}

void NavVolume::OnEnable() {
  world().System<NavSystem>().Rebuild();
}

// Copes with a world that has no NavSystem.
void NavVolume::OnDisable() {
  if (auto* nav = world().FindSystem<NavSystem>()) nav->Rebuild();
}

}  // namespace engine
