/*
 * Bakes floor and obstacle boxes into one Detour tile. NavGeometry supplies triangles, grid and
 * obstacle prisms; Recast then voxelizes, filters, carves, erodes, and traces regions, contours
 * and polygons, each stage reading the previous one's result. Scratch holds those results until
 * Build returns, on success or failure. A stage that fails sets `error` and returns null.
 */
#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/nav/NavBuildGeometry.h"

namespace engine {

// The mesh comes from dtAllocNavMesh, so Detour's own free must release it; that also frees the
// tile data the mesh owns.
void NavMeshDeleter::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}

namespace {

constexpr unsigned short kWalkFlag = 1;

// Owns the intermediate Recast structures of one build.
struct Scratch {
  // These stay null until their stage allocates them, so an early return frees just what exists.
  rcHeightfield* solid = nullptr;
  rcCompactHeightfield* chf = nullptr;
  rcContourSet* cset = nullptr;
  rcPolyMesh* pmesh = nullptr;
  rcPolyMeshDetail* dmesh = nullptr;
  ~Scratch() {
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(cset);
    rcFreePolyMesh(pmesh);
    rcFreePolyMeshDetail(dmesh);
  }
};

// Recast reports its own failures through the context; send them to our log.
class BuildContext : public rcContext {
 public:
  BuildContext() : rcContext(true) {}

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int) override {
    if (category == RC_LOG_ERROR) Log::Error(Str("Navmesh build: ", msg));
  }
};

}  // namespace

NavMeshPtr NavMeshBuilder::Build(const NavBuildInput& in, std::string& error) {
  NavGeometry geo;
  // Prepare has already written the reason to `error` when it fails.
  if (!geo.Prepare(in, error)) return nullptr;
  const NavGridConfig& g = geo.cfg;
  rcConfig cfg{};
  cfg.cs = g.cs;
  cfg.ch = g.ch;
  cfg.walkableSlopeAngle = g.walkableSlopeAngle;
  cfg.walkableHeight = g.walkableHeight;
  cfg.walkableClimb = g.walkableClimb;
  cfg.walkableRadius = g.walkableRadius;
  cfg.maxEdgeLen = g.maxEdgeLen;
  cfg.maxSimplificationError = g.maxSimplificationError;
  cfg.minRegionArea = g.minRegionArea;
  cfg.mergeRegionArea = g.mergeRegionArea;
  cfg.maxVertsPerPoly = g.maxVertsPerPoly;
  cfg.detailSampleDist = g.detailSampleDist;
  cfg.detailSampleMaxError = g.detailSampleMaxError;
  // rcVcopy reads three floats in a row, so this relies on x, y and z being contiguous in
  // glm::vec3.
  rcVcopy(cfg.bmin, &g.bmin.x);
  rcVcopy(cfg.bmax, &g.bmax.x);
  cfg.width = g.width;
  cfg.height = g.height;
  std::vector<float>& verts = geo.verts;
  std::vector<int>& tris = geo.tris;

  BuildContext ctx;
  Scratch s;
  s.solid = rcAllocHeightfield();
  if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
    error = "out of memory for the heightfield";
    return nullptr;
  }
  int ntris = static_cast<int>(tris.size() / 3);
  // Triangles start unwalkable; the marking pass changes only those whose upward normal is within
  // the slope limit, so steep ones stay null.
  std::vector<unsigned char> areas(ntris, RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(),
                          static_cast<int>(verts.size() / 3), tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(),
                            areas.data(), ntris, *s.solid, cfg.walkableClimb)) {
    error = "could not rasterize the floors";
    return nullptr;
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
  // No ledge filter: a drop has no walkable connection, so erosion keeps agents a radius
  // back from it anyway, and the filter is the costliest pass on a large floor.
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);

  s.chf = rcAllocCompactHeightfield();
  // Links neighbouring cells only where the step is within the climb and the headroom fits the
  // agent. Erosion and regions work on these links.
  if (!s.chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.chf)) {
    error = "could not build the compact heightfield";
    return nullptr;
  }
  // Floor under an obstacle, and floor low enough for a standing agent to hit it, is blocked.
  for (const NavObstaclePrism& o : geo.obstacles) {
    // Footprint points are (x, z) pairs, so p.y is a world z. Height limits come from the separate
    // arguments below.
    std::vector<float> poly;
    for (auto& p : o.footprint) poly.insert(poly.end(), {p.x, o.ymin, p.y});
    // The range starts an agent height below the obstacle. For a 1.8 agent, a box from 1.5 to 2.0
    // blocks from -0.3, so floor at 0 goes; one starting at 2.0 blocks from 0.2 and leaves it.
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(o.footprint.size()),
                         o.ymin - in.agentHeight, o.ymax, RC_NULL_AREA, *s.chf);
  }
  // Erosion must precede regions, which are built from the cells still walkable. Monotone
  // partitioning needs no distance field, and the border is 0 because there is only one tile.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.chf) ||
      !rcBuildRegionsMonotone(&ctx, *s.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "could not build the walkable regions";
    return nullptr;
  }
  s.cset = rcAllocContourSet();
  if (!s.cset ||
      !rcBuildContours(&ctx, *s.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.cset)) {
    error = "could not build the contours";
    return nullptr;
  }
  s.pmesh = rcAllocPolyMesh();
  if (!s.pmesh || !rcBuildPolyMesh(&ctx, *s.cset, cfg.maxVertsPerPoly, *s.pmesh)) {
    error = "could not build the polygon mesh";
    return nullptr;
  }
  // Detour refuses an empty mesh, so catching it here gives a more useful reason.
  if (s.pmesh->npolys == 0) {
    error = "no walkable area is left (floors smaller than the agent, or covered by obstacles)";
    return nullptr;
  }
  s.dmesh = rcAllocPolyMeshDetail();
  if (!s.dmesh || !rcBuildPolyMeshDetail(&ctx, *s.pmesh, *s.chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *s.dmesh)) {
    error = "could not build the detail mesh";
    return nullptr;
  }
  // A polygon with flag 0 fails Detour's default query filter, whatever its include flags.
  for (int i = 0; i < s.pmesh->npolys; ++i)
    s.pmesh->flags[i] = s.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
  // These arrays still belong to the scratch meshes; dtCreateNavMeshData copies them into its own
  // block.
  params.verts = s.pmesh->verts;
  params.vertCount = s.pmesh->nverts;
  params.polys = s.pmesh->polys;
  params.polyAreas = s.pmesh->areas;
  params.polyFlags = s.pmesh->flags;
  params.polyCount = s.pmesh->npolys;
  params.nvp = s.pmesh->nvp;
  params.detailMeshes = s.dmesh->meshes;
  params.detailVerts = s.dmesh->verts;
  params.detailVertsCount = s.dmesh->nverts;
  params.detailTris = s.dmesh->tris;
  params.detailTriCount = s.dmesh->ntris;
  // Detour takes these in world units, not cells: a 0.35 radius on 0.1 cells erodes 4 cells but
  // stays 0.35 here.
  params.walkableHeight = in.agentHeight;
  params.walkableRadius = in.agentRadius;
  params.walkableClimb = in.maxClimb;
  rcVcopy(params.bmin, s.pmesh->bmin);
  rcVcopy(params.bmax, s.pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "could not create the navmesh data (too many vertices for one tile?)";
    return nullptr;
  }
  NavMeshPtr mesh(dtAllocNavMesh());
  // With DT_TILE_FREE_DATA the mesh owns the data once init succeeds; until then it must be freed
  // here.
  if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "could not initialise the navmesh";
    return nullptr;
  }
  return mesh;
}

}  // namespace engine
