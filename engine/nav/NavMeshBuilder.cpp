#include "engine/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

void NavMeshDeleter::operator()(dtNavMesh* mesh) const {
  dtFreeNavMesh(mesh);
}

namespace {

constexpr unsigned short kWalkFlag = 1;
// Grids beyond this many cells a side mean a mistake in the scene (a huge floor or a tiny cell).
constexpr int kMaxGridCells = 4096;

std::array<glm::vec3, 8> Corners(const NavBox& box) {
  std::array<glm::vec3, 8> out;
  glm::vec3 h = box.size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    glm::vec3 local =
        box.center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    out[i] = glm::vec3(box.toWorld * glm::vec4(local, 1));
  }
  return out;
}

// Convex hull of the corners seen from above (counter-clockwise in x/z), for marking areas.
std::vector<glm::vec2> FootprintHull(const std::array<glm::vec3, 8>& corners) {
  std::vector<glm::vec2> pts;
  for (auto& c : corners) pts.emplace_back(c.x, c.z);
  std::sort(pts.begin(), pts.end(),
            [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<glm::vec2> hull(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  hull.resize(k > 0 ? k - 1 : 0);
  return hull;
}

// Owns the intermediate Recast structures of one build.
struct Scratch {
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

bool Positive(float v) {
  return std::isfinite(v) && v > 0;
}

}  // namespace

NavMeshPtr NavMeshBuilder::Build(const NavBuildInput& in, std::string& error) {
  error.clear();
  if (!Positive(in.cellSize) || !Positive(in.cellHeight) || !Positive(in.agentHeight) ||
      !std::isfinite(in.agentRadius) || in.agentRadius < 0 || !std::isfinite(in.maxClimb) ||
      in.maxClimb < 0) {
    error =
        "invalid settings (cell size, cell height and agent height must be positive; "
        "radius and climb not negative)";
    return nullptr;
  }
  if (in.floors.empty()) {
    error = "no walkable floor";
    return nullptr;
  }

  std::vector<float> verts;
  std::vector<int> tris;
  glm::vec3 bmin(INFINITY), bmax(-INFINITY);
  static const int kTop[4] = {2, 3, 7, 6};  // the corners with +y
  for (const NavBox& box : in.floors) {
    auto corners = Corners(box);
    int base = static_cast<int>(verts.size() / 3);
    glm::vec3 mid(0);
    for (auto& c : corners) {
      if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        error = "a floor has a non-finite position or size";
        return nullptr;
      }
      verts.insert(verts.end(), {c.x, c.y, c.z});
      bmin = glm::min(bmin, c);
      bmax = glm::max(bmax, c);
      mid += c / 8.0f;
    }
    // Wind every triangle so its normal points out of the box (up for a flat floor), which
    // is what the walkable-slope test reads.
    auto add = [&](int a, int b, int c) {
      glm::vec3 n = glm::cross(corners[b] - corners[a], corners[c] - corners[a]);
      glm::vec3 out = (corners[a] + corners[b] + corners[c]) / 3.0f - mid;
      float facing = glm::dot(n, out);
      if (facing < -1e-6f || (std::abs(facing) <= 1e-6f && n.y < 0)) std::swap(b, c);
      tris.insert(tris.end(), {base + a, base + b, base + c});
    };
    // Only the top face: it is the walkable floor, and rasterizing the other faces of a
    // large box costs more than the whole rest of the build.
    add(kTop[0], kTop[1], kTop[2]);
    add(kTop[0], kTop[2], kTop[3]);
  }
  bmax.y += in.agentHeight;
  // Span tops round up to whole cells; starting the grid just below a cell boundary keeps
  // floors at whole-cell heights (y = 0) exact instead of a cell high.
  bmin.y = std::floor(bmin.y / in.cellHeight) * in.cellHeight - in.cellHeight + 1e-4f;

  rcConfig cfg{};
  cfg.cs = in.cellSize;
  cfg.ch = in.cellHeight;
  cfg.walkableSlopeAngle = in.maxSlope;
  cfg.walkableHeight = static_cast<int>(std::ceil(in.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(in.maxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(in.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = cfg.cs * 16;  // box tops are planes: few height samples needed
  cfg.detailSampleMaxError = cfg.ch;
  rcVcopy(cfg.bmin, &bmin.x);
  rcVcopy(cfg.bmax, &bmax.x);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
    error = Str("the floor is too large for the cell size (", cfg.width, " x ", cfg.height,
                " cells, at most ", kMaxGridCells, " a side)");
    return nullptr;
  }

  BuildContext ctx;
  Scratch s;
  s.solid = rcAllocHeightfield();
  if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch)) {
    error = "out of memory for the heightfield";
    return nullptr;
  }
  int ntris = static_cast<int>(tris.size() / 3);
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
  if (!s.chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.chf)) {
    error = "could not build the compact heightfield";
    return nullptr;
  }
  // Obstacles are carved before erosion so that agents keep their radius away from them.
  // Floor under the box, and floor low enough for a standing agent to hit it, is blocked.
  for (const NavBox& box : in.obstacles) {
    auto corners = Corners(box);
    float ymin = INFINITY, ymax = -INFINITY;
    for (auto& c : corners) ymin = std::min(ymin, c.y), ymax = std::max(ymax, c.y);
    auto hull = FootprintHull(corners);
    if (hull.size() < 3 || !std::isfinite(ymin) || !std::isfinite(ymax)) continue;
    std::vector<float> poly;
    for (auto& p : hull) poly.insert(poly.end(), {p.x, ymin, p.y});
    rcMarkConvexPolyArea(&ctx, poly.data(), static_cast<int>(hull.size()), ymin - in.agentHeight,
                         ymax, RC_NULL_AREA, *s.chf);
  }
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
  for (int i = 0; i < s.pmesh->npolys; ++i)
    s.pmesh->flags[i] = s.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

  dtNavMeshCreateParams params{};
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
  if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "could not initialise the navmesh";
    return nullptr;
  }
  return mesh;
}

}  // namespace engine
