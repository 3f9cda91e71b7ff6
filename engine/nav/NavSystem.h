#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/nav/NavMeshBuilder.h"
#include "engine/scene/World.h"

class dtCrowd;
struct dtCrowdAgent;
class dtNavMeshQuery;
struct dtQueryFilter;

namespace engine {

class NavAgent;

// The scene's navmesh (built from NavFloor and NavObstacle boxes) and the crowd that walks
// every NavAgent on it. Builds lazily: at the first crowd update after a change, or when an
// agent first needs it.
class NavSystem : public WorldSystem {
 public:
  static constexpr int kMaxAgents = 512;

  explicit NavSystem(World& world);
  ~NavSystem() override;

  // After routines: agents see destinations set this frame.
  int Order() const override { return 20; }
  void AfterUpdate(World& world) override;
  void OnSceneUnload(World& world) override;

  // Asks for a new navmesh from the current floors and obstacles (e.g. after stations
  // change); it is built once, before the next crowd update.
  void Rebuild();
  // Builds now if a rebuild is due; true when there is a navmesh.
  bool EnsureBuilt();
  bool hasNavMesh() const { return mesh_ != nullptr; }
  const dtNavMesh* navMesh() const { return mesh_.get(); }
  // Why the last build produced no navmesh; empty after a successful build.
  const std::string& buildError() const { return buildError_; }
  double lastBuildMilliseconds() const { return buildMs_; }
  int agentCount() const { return static_cast<int>(agents_.size()); }

  // The navmesh point nearest to `p` within `range` (horizontally and vertically).
  bool SamplePosition(const glm::vec3& p, float range, glm::vec3& out) const;

 private:
  friend class NavAgent;

  void Register(NavAgent* agent);
  void Unregister(NavAgent* agent);
  void Build();
  void DropMesh();
  // Puts an agent into the crowd at (or near) its transform; false with the reason.
  bool Place(NavAgent& agent, std::string& why);
  void Remove(NavAgent& agent);
  // Resolves the agent's destination to the nearest reachable point and asks the crowd.
  void Submit(NavAgent& agent);
  void WriteBack(NavAgent& agent, float dt);
  void Hold(NavAgent& agent);
  // Arrived: the crowd target is released and the agent stands at `at`.
  void Rest(NavAgent& agent, const glm::vec3& at);
  // Touches others that keep it from its path end (see NavAgent).
  bool AgainstCrowdAtEnd(const NavAgent& agent, const glm::vec3& at) const;
  // Halts the agent where it is (the crowd target is released).
  void Stop(NavAgent& agent);
  // Speed, acceleration, size; a held agent gets no speed and no velocity.
  void ApplyParams(NavAgent& agent);
  bool WarpAgent(NavAgent& agent);
  const dtCrowdAgent* CrowdAgent(int index) const;

  World& world_;
  NavMeshPtr mesh_;
  dtNavMeshQuery* query_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  dtQueryFilter* filter_ = nullptr;
  bool dirty_ = true;
  std::string buildError_;
  double buildMs_ = 0;
  std::vector<NavAgent*> agents_;
};

}  // namespace engine
