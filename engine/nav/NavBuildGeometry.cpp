#include "engine/nav/NavBuildGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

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

bool Positive(float v) {
  return std::isfinite(v) && v > 0;
}

}  // namespace

bool NavGeometry::Prepare(const NavBuildInput& in, std::string& error) {
  error.clear();
  verts.clear(), tris.clear(), obstacles.clear();
  if (!Positive(in.cellSize) || !Positive(in.cellHeight) || !Positive(in.agentHeight) ||
      !std::isfinite(in.agentRadius) || in.agentRadius < 0 || !std::isfinite(in.maxClimb) ||
      in.maxClimb < 0) {
    error =
        "invalid settings (cell size, cell height and agent height must be positive; "
        "radius and climb not negative)";
    return false;
  }
  if (in.floors.empty()) {
    error = "no walkable floor";
    return false;
  }

  glm::vec3 bmin(INFINITY), bmax(-INFINITY);
  static const int kTop[4] = {2, 3, 7, 6};  // the corners with +y
  for (const NavBox& box : in.floors) {
    auto corners = Corners(box);
    int base = static_cast<int>(verts.size() / 3);
    glm::vec3 mid(0);
    for (auto& c : corners) {
      if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z)) {
        error = "a floor has a non-finite position or size";
        return false;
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

  cfg = {};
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
  cfg.bmin = bmin;
  cfg.bmax = bmax;
  // As Recast sizes its grid.
  cfg.width = static_cast<int>((bmax.x - bmin.x) / cfg.cs + 0.5f);
  cfg.height = static_cast<int>((bmax.z - bmin.z) / cfg.cs + 0.5f);
  if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
    error = Str("the floor is too large for the cell size (", cfg.width, " x ", cfg.height,
                " cells, at most ", kMaxGridCells, " a side)");
    return false;
  }

  // Obstacles are carved before erosion so that agents keep their radius away from them.
  for (const NavBox& box : in.obstacles) {
    auto corners = Corners(box);
    NavObstaclePrism prism;
    prism.ymin = INFINITY, prism.ymax = -INFINITY;
    for (auto& c : corners)
      prism.ymin = std::min(prism.ymin, c.y), prism.ymax = std::max(prism.ymax, c.y);
    prism.footprint = FootprintHull(corners);
    if (prism.footprint.size() < 3 || !std::isfinite(prism.ymin) || !std::isfinite(prism.ymax))
      continue;
    obstacles.push_back(std::move(prism));
  }
  return true;
}

}  // namespace engine
