#pragma once

// The calls into the page's navigation module (web/nav/nav-bridge.js), which wraps the
// Recast, Detour and crowd wasm package. Handles are positive; 0 means failure. Vectors
// travel as x, y, z floats in this module's memory.

namespace engine::navweb {

// Floats per agent in the crowd exchange buffer: npos, vel, dvel, nvel (12), target state,
// corner count, 4 corners (12), 4 corner flags, neighbour count, 6 neighbour indices.
constexpr int kAgentStride = 40;
constexpr int kParamCount = 10;      // dtCrowdAgentParams as floats, in declaration order
constexpr int kAvoidanceCount = 10;  // dtObstacleAvoidanceParams likewise
constexpr int kConfigCount = 24;     // see NavMeshBuilder

// True when the module is loaded and passed its checks.
bool Ready();

int BuildMesh(const float* verts, int vertCount, const int* tris, int triCount, const float* config,
              const float* obstacles, int obstacleFloats, char* error, int errorCapacity);
void FreeMesh(int mesh);

int NewQuery(int mesh, int maxNodes);
void FreeQuery(int query);
unsigned Nearest(int query, const float* center, const float* extents, unsigned* ref, float* out);
unsigned FindPath(int query, unsigned startRef, unsigned endRef, const float* start,
                  const float* end, unsigned* path, int* count, int maxPath);
unsigned ClosestOnPoly(int query, unsigned ref, const float* pos, float* out);
unsigned MoveAlong(int query, unsigned startRef, const float* from, const float* to, float* out);

int NewCrowd(int mesh, int maxAgents, float maxRadius);
void FreeCrowd(int crowd);
void SetAvoidance(int crowd, int index, const float* params);
int AddAgent(int crowd, const float* pos, const float* params);
void SetAgentParams(int crowd, int index, const float* params);
void RemoveAgent(int crowd, int index);
bool RequestTarget(int crowd, int index, unsigned ref, const float* pos);
bool ResetTarget(int crowd, int index);
// Sends the agents marked 2 in `sync` (their positions and velocities from `records`), steps
// the crowd, and reads every agent marked 1 or 2 back into `records`.
void UpdateCrowd(int crowd, float dt, float* records, const unsigned char* sync, int count);
unsigned FirstPoly(int crowd, int index);

}  // namespace engine::navweb
