#pragma once

// The browser build's navigation core: the subset of the crowd and query interface that
// engine/nav uses, served by the navigation wasm module through the bridge, or by a
// straight-line stand-in over the floors when that module is not loaded. The navigation
// code above it is the desktop's, unchanged.

#include <vector>

typedef unsigned int dtPolyRef;
typedef unsigned int dtStatus;

static const unsigned int DT_FAILURE = 1u << 31;
static const unsigned int DT_SUCCESS = 1u << 30;
static const unsigned int DT_IN_PROGRESS = 1u << 29;
static const unsigned int DT_STATUS_DETAIL_MASK = 0x0ffffff;
static const unsigned int DT_INVALID_PARAM = 1 << 3;
static const unsigned int DT_BUFFER_TOO_SMALL = 1 << 4;
static const unsigned int DT_OUT_OF_NODES = 1 << 5;
static const unsigned int DT_PARTIAL_RESULT = 1 << 6;

inline bool dtStatusSucceed(dtStatus s) {
  return (s & DT_SUCCESS) != 0;
}
inline bool dtStatusFailed(dtStatus s) {
  return (s & DT_FAILURE) != 0;
}
inline bool dtStatusDetail(dtStatus s, unsigned int detail) {
  return (s & detail) != 0;
}

inline void dtVset(float* d, float x, float y, float z) {
  d[0] = x, d[1] = y, d[2] = z;
}
inline void dtVcopy(float* d, const float* s) {
  d[0] = s[0], d[1] = s[1], d[2] = s[2];
}

enum dtStraightPathFlags {
  DT_STRAIGHTPATH_START = 0x01,
  DT_STRAIGHTPATH_END = 0x02,
  DT_STRAIGHTPATH_OFFMESH_CONNECTION = 0x04,
};

enum MoveRequestState {
  DT_CROWDAGENT_TARGET_NONE = 0,
  DT_CROWDAGENT_TARGET_FAILED,
  DT_CROWDAGENT_TARGET_VALID,
  DT_CROWDAGENT_TARGET_REQUESTING,
  DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE,
  DT_CROWDAGENT_TARGET_WAITING_FOR_PATH,
  DT_CROWDAGENT_TARGET_VELOCITY,
};

enum UpdateFlags {
  DT_CROWD_ANTICIPATE_TURNS = 1,
  DT_CROWD_OBSTACLE_AVOIDANCE = 2,
  DT_CROWD_SEPARATION = 4,
  DT_CROWD_OPTIMIZE_VIS = 8,
  DT_CROWD_OPTIMIZE_TOPO = 16,
};

static const int DT_CROWDAGENT_MAX_NEIGHBOURS = 6;
static const int DT_CROWDAGENT_MAX_CORNERS = 4;

// One floor top of the stand-in: walkable everywhere inside, at height y.
struct NavWebFloor {
  float minX, maxX, minZ, maxZ, y;
};

// A navmesh: a handle on the wasm module's (if any) and the stand-in's floor tops.
class dtNavMesh {
 public:
  int handle = 0;
  std::vector<NavWebFloor> floors;
};

struct dtQueryFilter {
 public:
  void setIncludeFlags(unsigned short flags) { include_ = flags; }
  unsigned short getIncludeFlags() const { return include_; }

 private:
  unsigned short include_ = 0xffff;
};

class dtNavMeshQuery {
 public:
  ~dtNavMeshQuery();
  dtStatus init(const dtNavMesh* nav, int maxNodes);
  dtStatus findNearestPoly(const float* center, const float* halfExtents,
                           const dtQueryFilter* filter, dtPolyRef* nearestRef,
                           float* nearestPt) const;
  dtStatus findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                    const float* endPos, const dtQueryFilter* filter, dtPolyRef* path,
                    int* pathCount, int maxPath) const;
  dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest,
                              bool* posOverPoly) const;
  // Slides from `from` toward `to` over the surface; the point reached in `out`.
  dtStatus moveAlongSurface(dtPolyRef startRef, const float* from, const float* to,
                            float* out) const;
  const dtNavMesh* navMesh() const { return nav_; }
  int handle() const { return handle_; }

 private:
  // On the package's navmesh, and the package still working (else over the floors).
  bool Live() const;

  const dtNavMesh* nav_ = nullptr;
  int handle_ = 0;
};

dtNavMeshQuery* dtAllocNavMeshQuery();
void dtFreeNavMeshQuery(dtNavMeshQuery* query);
void dtFreeNavMesh(dtNavMesh* mesh);

class dtCrowd;

class dtPathCorridor {
 public:
  dtPolyRef getFirstPoly() const;
  const float* getPos() const { return pos_; }
  // Moves the agent's position over the surface toward `npos` (collisions, pushes).
  bool movePosition(const float* npos, dtNavMeshQuery* query, const dtQueryFilter* filter);
  void setPos(const float* pos) { dtVcopy(pos_, pos); }

 private:
  friend class dtCrowd;
  dtCrowd* crowd_ = nullptr;
  int index_ = -1;
  float pos_[3] = {0, 0, 0};
};

struct dtCrowdNeighbour {
  int idx;
  float dist;
};

struct dtCrowdAgentParams {
  float radius;
  float height;
  float maxAcceleration;
  float maxSpeed;
  float collisionQueryRange;
  float pathOptimizationRange;
  float separationWeight;
  unsigned char updateFlags;
  unsigned char obstacleAvoidanceType;
  unsigned char queryFilterType;
  void* userData;
};

struct dtObstacleAvoidanceParams {
  float velBias = 0.4f;
  float weightDesVel = 2.0f;
  float weightCurVel = 0.75f;
  float weightSide = 0.75f;
  float weightToi = 2.5f;
  float horizTime = 2.5f;
  unsigned char gridSize = 33;
  unsigned char adaptiveDivs = 7;
  unsigned char adaptiveRings = 2;
  unsigned char adaptiveDepth = 5;
};

// The agent as the navigation code reads it, refreshed after every crowd update. What the
// code writes (positions, velocities) goes back to the crowd before its next update.
struct dtCrowdAgent {
  bool active = false;
  unsigned char state = 0;
  dtPathCorridor corridor;
  dtCrowdNeighbour neis[DT_CROWDAGENT_MAX_NEIGHBOURS] = {};
  int nneis = 0;
  float desiredSpeed = 0;
  float npos[3] = {0, 0, 0};
  float disp[3] = {0, 0, 0};
  float dvel[3] = {0, 0, 0};
  float nvel[3] = {0, 0, 0};
  float vel[3] = {0, 0, 0};
  dtCrowdAgentParams params = {};
  float cornerVerts[DT_CROWDAGENT_MAX_CORNERS * 3] = {};
  unsigned char cornerFlags[DT_CROWDAGENT_MAX_CORNERS] = {};
  dtPolyRef cornerPolys[DT_CROWDAGENT_MAX_CORNERS] = {};
  int ncorners = 0;
  unsigned char targetState = DT_CROWDAGENT_TARGET_NONE;
  dtPolyRef targetRef = 0;
  float targetPos[3] = {0, 0, 0};
};

class dtCrowd {
 public:
  ~dtCrowd();
  bool init(int maxAgents, float maxAgentRadius, dtNavMesh* nav);
  void setObstacleAvoidanceParams(int idx, const dtObstacleAvoidanceParams* params);
  const dtObstacleAvoidanceParams* getObstacleAvoidanceParams(int idx) const;
  const dtCrowdAgent* getAgent(int idx) const;
  dtCrowdAgent* getEditableAgent(int idx);
  int getAgentCount() const { return static_cast<int>(agents_.size()); }
  int addAgent(const float* pos, const dtCrowdAgentParams* params);
  void updateAgentParameters(int idx, const dtCrowdAgentParams* params);
  void removeAgent(int idx);
  bool requestMoveTarget(int idx, dtPolyRef ref, const float* pos);
  bool resetMoveTarget(int idx);
  void update(float dt, void* debug);

  int handle() const { return handle_; }
  const dtNavMesh* navMesh() const { return nav_; }

 private:
  friend class dtPathCorridor;
  // On the package's crowd; once the package has failed, the stand-in takes over.
  bool Live();
  // The stand-in's step: straight at the target, overlaps pushed apart.
  void StepStraight(float dt);
  void FindNeighbours();

  const dtNavMesh* nav_ = nullptr;
  int handle_ = 0;
  dtNavMeshQuery standIn_;  // the stand-in's queries over the floors
  std::vector<dtCrowdAgent> agents_;
  // What the crowd holds of each agent, to send only what the code changed.
  std::vector<dtCrowdAgent> sent_;
  std::vector<float> exchange_;
  std::vector<unsigned char> sync_;
  dtObstacleAvoidanceParams avoidance_;
};

dtCrowd* dtAllocCrowd();
void dtFreeCrowd(dtCrowd* crowd);
