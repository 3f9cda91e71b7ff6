#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

class dtNavMesh;

namespace engine {

// A box in some object's space: the corners are toWorld * (center ± size / 2).
struct NavBox {
  glm::mat4 toWorld{1};
  glm::vec3 center{0};
  glm::vec3 size{1};
};

struct NavBuildInput {
  float agentRadius = 0.35f;
  float agentHeight = 1.8f;
  float maxClimb = 0.3f;
  float maxSlope = 45.0f;
  float cellSize = 0.1f;
  float cellHeight = 0.1f;
  std::vector<NavBox> floors;
  std::vector<NavBox> obstacles;
};

struct NavMeshDeleter {
  void operator()(dtNavMesh* mesh) const;
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Turns floor and obstacle boxes into a single-tile Detour navmesh (Recast pipeline).
class NavMeshBuilder {
 public:
  // The navmesh, or null with the reason in `error` (bad settings, nothing walkable left).
  static NavMeshPtr Build(const NavBuildInput& input, std::string& error);
};

}  // namespace engine
