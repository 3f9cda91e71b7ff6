/*
 * Serializes the navmesh parameters by name and requests a rebuild when enabled.
 */
#include "engine/nav/NavMeshSettings.h"

#include "engine/nav/NavSystem.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(NavMeshSettings);

void NavMeshSettings::Serialize(Archive& a) {
  a("agentRadius", agentRadius)("agentHeight", agentHeight)("maxClimb", maxClimb)(
      "maxSlope", maxSlope)("cellSize", cellSize)("cellHeight", cellHeight);
}

// Rebuild only marks the mesh stale; the values are read at the next build.
void NavMeshSettings::OnEnable() {
  world().System<NavSystem>().Rebuild();
}

}  // namespace engine
