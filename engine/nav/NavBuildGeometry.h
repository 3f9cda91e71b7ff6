#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/nav/NavMeshBuilder.h"

namespace engine {

// The grid a navmesh is rasterized on and the build's limits, in cells.
struct NavGridConfig {
  float cs = 0, ch = 0;
  float walkableSlopeAngle = 0;
  int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
  int maxEdgeLen = 0;
  float maxSimplificationError = 0;
  int minRegionArea = 0, mergeRegionArea = 0;
  int maxVertsPerPoly = 0;
  float detailSampleDist = 0, detailSampleMaxError = 0;
  glm::vec3 bmin{0}, bmax{0};
  int width = 0, height = 0;
};

// An obstacle's footprint seen from above (counter-clockwise in x/z) and its height span.
struct NavObstaclePrism {
  std::vector<glm::vec2> footprint;
  float ymin = 0, ymax = 0;
};

// What the Recast pipeline is fed: the floors' top faces as triangles, the grid, and the
// obstacles to carve. The desktop and the browser builds bake from the same geometry.
struct NavGeometry {
  std::vector<float> verts;
  std::vector<int> tris;
  NavGridConfig cfg;
  std::vector<NavObstaclePrism> obstacles;

  // False with the reason in `error` (bad settings, no floor, a grid too large).
  bool Prepare(const NavBuildInput& input, std::string& error);
};

}  // namespace engine
