/*
 * Turns floor and obstacle boxes into a navmesh that works with or without the wasm module. The
 * input is prepared and checked first, then the floor tops are recorded, and if the module is
 * ready the packed geometry goes to it and its handle is stored in the same mesh. The mesh owns
 * that handle, and NavMeshDeleter releases both together.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavBuildGeometry.h"
#include "engine/nav/web/Bridge.h"
#include "engine/nav/web/include/NavWebDetour.h"

namespace engine {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}

namespace {

// The stand-in's navmesh: the top of every floor, seen from above.
NavMeshPtr StandIn(const NavBuildInput& in) {
  NavMeshPtr mesh(new dtNavMesh());
  for (const NavBox& box : in.floors) {
    glm::vec3 h = box.size * 0.5f;
    // Starts inside out, so that the first corner sets every bound.
    NavWebFloor f{INFINITY, -INFINITY, INFINITY, -INFINITY, -INFINITY};
    // The bits of i pick the corner: 0 is -x -z, 1 is +x -z, 2 is -x +z, 3 is +x +z. The result is
    // an axis-aligned rectangle: a 2 by 2 floor turned by 45 degrees is recorded about 2.83 wide
    // each way, and a tilted one lies at its highest corner.
    for (int i = 0; i < 4; ++i) {
      glm::vec3 local = box.center + glm::vec3(i & 1 ? h.x : -h.x, h.y, i & 2 ? h.z : -h.z);
      glm::vec3 c = glm::vec3(box.toWorld * glm::vec4(local, 1));
      f.minX = std::min(f.minX, c.x), f.maxX = std::max(f.maxX, c.x);
      f.minZ = std::min(f.minZ, c.z), f.maxZ = std::max(f.maxZ, c.z);
      f.y = std::max(f.y, c.y);
    }
    mesh->floors.push_back(f);
  }
  return mesh;
}

// The grid and the agent's size in the order web/nav/nav-bridge.js reads them.
std::vector<float> PackConfig(const NavGridConfig& c, const NavBuildInput& in) {
  // The position in the list is the meaning; a change here needs the same change in the bridge and
  // in kConfigCount.
  return {c.cs,
          c.ch,
          c.walkableSlopeAngle,
          float(c.walkableHeight),
          float(c.walkableClimb),
          float(c.walkableRadius),
          float(c.maxEdgeLen),
          c.maxSimplificationError,
          float(c.minRegionArea),
          float(c.mergeRegionArea),
          float(c.maxVertsPerPoly),
          c.detailSampleDist,
          c.detailSampleMaxError,
          in.agentHeight,
          in.agentRadius,
          in.maxClimb,
          c.bmin.x,
          c.bmin.y,
          c.bmin.z,
          c.bmax.x,
          c.bmax.y,
          c.bmax.z,
          float(c.width),
          float(c.height)};
}

// Each obstacle as its corner count, lowest and highest y, then the footprint's x, z pairs.
std::vector<float> PackObstacles(const std::vector<NavObstaclePrism>& obstacles) {
  std::vector<float> out;
  for (const NavObstaclePrism& o : obstacles) {
    // Variable-length records with the count in front: a four-cornered footprint takes 3 + 4 * 2 =
    // 11 floats. A footprint point's y is the world's z.
    out.insert(out.end(), {float(o.footprint.size()), o.ymin, o.ymax});
    for (const glm::vec2& p : o.footprint) out.insert(out.end(), {p.x, p.y});
  }
  return out;
}

}  // namespace

NavMeshPtr NavMeshBuilder::Build(const NavBuildInput& in, std::string& error) {
  NavGeometry geometry;
  if (!geometry.Prepare(in, error)) return nullptr;
  // The floors are kept either way: should the package fail later, the stand-in takes over.
  NavMeshPtr mesh = StandIn(in);
  // Such a mesh has no module handle, which is how queries and crowds know to use the floors.
  if (!navweb::Ready()) return mesh;

  std::vector<float> config = PackConfig(geometry.cfg, in);
  static_assert(navweb::kConfigCount == 24);
  std::vector<float> obstacles = PackObstacles(geometry.obstacles);
  char reason[256] = {};
  mesh->handle = navweb::BuildMesh(
      geometry.verts.data(), static_cast<int>(geometry.verts.size() / 3), geometry.tris.data(),
      static_cast<int>(geometry.tris.size() / 3), config.data(), obstacles.data(),
      static_cast<int>(obstacles.size()), reason, sizeof reason);
  // Returning null also destroys the mesh; with no positive handle, only the local part is
  // deleted.
  if (mesh->handle <= 0) {
    error = reason[0] ? reason : "the navigation module built nothing";
    return nullptr;
  }
  return mesh;
}

}  // namespace engine

// Accepts null. The handle is released first, while the mesh still holds it.
void dtFreeNavMesh(dtNavMesh* mesh) {
  if (mesh && mesh->handle > 0) engine::navweb::FreeMesh(mesh->handle);
  delete mesh;
}
