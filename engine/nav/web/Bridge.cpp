/*
 * Carries navigation calls from C++ to the page's JavaScript and hands back plain numbers:
 * handles, agent indices, status bits and flags. In a browser build each navweb function passes
 * its arguments to one EM_JS import, which adds the heap views the bridge needs to follow the
 * pointers. In other builds the same functions are stubs whose results read as failure, so callers
 * need no platform checks of their own. Apart from the frees, calls need Ready() to have returned
 * true first, because their imports use the bridge object without testing for it.
 */
#include "engine/nav/web/Bridge.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Each call forwards to globalThis.meadowNav (web/nav/nav-bridge.js) with this module's
// heap, so that the bridge can read and write the buffers it is handed. Only the frees run
// without a readiness check first (from destructors), so only they allow for no bridge.
// clang-format off
EM_JS(int, meadow_nav_ready, (), {
  return typeof globalThis.meadowNav === 'object' && globalThis.meadowNav.ready() ? 1 : 0;
});
// Returns one of two things from JavaScript: a string is the reason for a failure, copied into
// `error` and cut to fit errorCapacity with its terminator, and the result is then 0; a number is
// the mesh handle. nverts and ntris count whole vertices and triangles, while nobstacle counts
// floats.
EM_JS(int, meadow_nav_build, (const float* verts, int nverts, const int* tris, int ntris,
                              const float* config, const float* obstacles, int nobstacle,
                              char* error, int errorCapacity), {
  const r = globalThis.meadowNav.build(HEAPF32, HEAP32, verts, nverts, tris, ntris, config,
                                       obstacles, nobstacle);
  if (typeof r === 'string') { stringToUTF8(r, error, errorCapacity); return 0; }
  return r;
});
// May run while the page is being torn down, so a missing bridge makes it a no-op instead of an
// exception.
EM_JS(void, meadow_nav_free_mesh, (int mesh), {
  if (globalThis.meadowNav) globalThis.meadowNav.freeMesh(mesh);
});
EM_JS(int, meadow_nav_new_query, (int mesh, int maxNodes), {
  return globalThis.meadowNav.newQuery(mesh, maxNodes);
});
EM_JS(void, meadow_nav_free_query, (int query), {
  if (globalThis.meadowNav) globalThis.meadowNav.freeQuery(query);
});
// The ref is written through HEAPU32 and the point through HEAPF32, each view matching its
// pointer's type. JavaScript sees a wasm integer as signed, so `>>> 0` makes the status unsigned
// again: -2147483648 becomes 2147483648, the top bit alone.
EM_JS(unsigned, meadow_nav_nearest, (int query, const float* center, const float* ext,
                                     unsigned* ref, float* out), {
  return globalThis.meadowNav.nearest(HEAPF32, HEAPU32, query, center, ext, ref, out) >>> 0;
});
// Refs are made unsigned on the way in as well: one with its top bit set would reach the bridge as
// a negative number and match no polygon. `path` and `count` both go through HEAPU32, and `max` is
// the room in `path`, in refs.
EM_JS(unsigned, meadow_nav_find_path, (int query, unsigned s, unsigned e, const float* sp,
                                       const float* ep, unsigned* path, int* count, int max), {
  return globalThis.meadowNav.findPath(HEAPF32, HEAPU32, query, s >>> 0, e >>> 0, sp, ep, path,
                                       count, max) >>> 0;
});
EM_JS(unsigned, meadow_nav_closest_on_poly, (int query, unsigned ref, const float* pos,
                                             float* out), {
  return globalThis.meadowNav.closestOnPoly(HEAPF32, query, ref >>> 0, pos, out) >>> 0;
});
EM_JS(unsigned, meadow_nav_move_along, (int query, unsigned ref, const float* from,
                                        const float* to, float* out), {
  return globalThis.meadowNav.moveAlong(HEAPF32, query, ref >>> 0, from, to, out) >>> 0;
});
EM_JS(int, meadow_nav_new_crowd, (int mesh, int maxAgents, float maxRadius), {
  return globalThis.meadowNav.newCrowd(mesh, maxAgents, maxRadius);
});
EM_JS(void, meadow_nav_free_crowd, (int crowd), {
  if (globalThis.meadowNav) globalThis.meadowNav.freeCrowd(crowd);
});
EM_JS(void, meadow_nav_set_avoidance, (int crowd, int index, const float* params), {
  globalThis.meadowNav.setAvoidance(HEAPF32, crowd, index, params);
});
// Returns the agent's index in the crowd, where 0 is a valid index; callers treat a negative
// result as failure.
EM_JS(int, meadow_nav_add_agent, (int crowd, const float* pos, const float* params), {
  return globalThis.meadowNav.addAgent(HEAPF32, crowd, pos, params);
});
EM_JS(void, meadow_nav_set_agent_params, (int crowd, int index, const float* params), {
  globalThis.meadowNav.setAgentParams(HEAPF32, crowd, index, params);
});
EM_JS(void, meadow_nav_remove_agent, (int crowd, int index), {
  globalThis.meadowNav.removeAgent(crowd, index);
});
// The bridge's answer is reduced to 1 or 0, since the import is declared to return an int.
EM_JS(int, meadow_nav_request_target, (int crowd, int index, unsigned ref, const float* pos), {
  return globalThis.meadowNav.requestTarget(HEAPF32, crowd, index, ref >>> 0, pos) ? 1 : 0;
});
EM_JS(int, meadow_nav_reset_target, (int crowd, int index), {
  return globalThis.meadowNav.resetTarget(crowd, index) ? 1 : 0;
});
// One call covers the whole crowd, so the cost of crossing into JavaScript is paid once per update
// and not once per agent. `records` is both input and output; `sync` holds one byte per agent,
// hence HEAPU8.
EM_JS(void, meadow_nav_update_crowd, (int crowd, float dt, float* records,
                                      const unsigned char* sync, int count), {
  globalThis.meadowNav.updateCrowd(HEAPF32, HEAPU8, crowd, dt, records, sync, count);
});
EM_JS(unsigned, meadow_nav_first_poly, (int crowd, int index), {
  return globalThis.meadowNav.firstPoly(crowd, index) >>> 0;
});
// clang-format on

namespace engine::navweb {

bool Ready() {
  return meadow_nav_ready() != 0;
}
// Gives a positive handle, or 0 with the reason in `error`. The config must hold kConfigCount
// floats in the order the bridge reads them, and obstacleFloats is the length of the packed array,
// not the number of obstacles.
int BuildMesh(const float* verts, int vertCount, const int* tris, int triCount, const float* config,
              const float* obstacles, int obstacleFloats, char* error, int errorCapacity) {
  return meadow_nav_build(verts, vertCount, tris, triCount, config, obstacles, obstacleFloats,
                          error, errorCapacity);
}
void FreeMesh(int mesh) {
  meadow_nav_free_mesh(mesh);
}
int NewQuery(int mesh, int maxNodes) {
  return meadow_nav_new_query(mesh, maxNodes);
}
void FreeQuery(int query) {
  meadow_nav_free_query(query);
}
unsigned Nearest(int query, const float* center, const float* extents, unsigned* ref, float* out) {
  return meadow_nav_nearest(query, center, extents, ref, out);
}
// `count` receives the number of refs written to `path`, which has room for maxPath.
unsigned FindPath(int query, unsigned startRef, unsigned endRef, const float* start,
                  const float* end, unsigned* path, int* count, int maxPath) {
  return meadow_nav_find_path(query, startRef, endRef, start, end, path, count, maxPath);
}
unsigned ClosestOnPoly(int query, unsigned ref, const float* pos, float* out) {
  return meadow_nav_closest_on_poly(query, ref, pos, out);
}
unsigned MoveAlong(int query, unsigned startRef, const float* from, const float* to, float* out) {
  return meadow_nav_move_along(query, startRef, from, to, out);
}
int NewCrowd(int mesh, int maxAgents, float maxRadius) {
  return meadow_nav_new_crowd(mesh, maxAgents, maxRadius);
}
void FreeCrowd(int crowd) {
  meadow_nav_free_crowd(crowd);
}
void SetAvoidance(int crowd, int index, const float* params) {
  meadow_nav_set_avoidance(crowd, index, params);
}
int AddAgent(int crowd, const float* pos, const float* params) {
  return meadow_nav_add_agent(crowd, pos, params);
}
void SetAgentParams(int crowd, int index, const float* params) {
  meadow_nav_set_agent_params(crowd, index, params);
}
void RemoveAgent(int crowd, int index) {
  meadow_nav_remove_agent(crowd, index);
}
bool RequestTarget(int crowd, int index, unsigned ref, const float* pos) {
  return meadow_nav_request_target(crowd, index, ref, pos) != 0;
}
bool ResetTarget(int crowd, int index) {
  return meadow_nav_reset_target(crowd, index) != 0;
}
// `records` must hold count * kAgentStride floats and `sync` count bytes; agent i's record starts
// at i * kAgentStride, so agent 3 starts at float 120.
void UpdateCrowd(int crowd, float dt, float* records, const unsigned char* sync, int count) {
  meadow_nav_update_crowd(crowd, dt, records, sync, count);
}
unsigned FirstPoly(int crowd, int index) {
  return meadow_nav_first_poly(crowd, index);
}

}  // namespace engine::navweb

#else

// Outside a browser there is no navigation module: everything runs on the stand-in.
namespace engine::navweb {

// This answer keeps the crowd, the queries and the mesh builder from taking handles, so the stubs
// below are mostly there to link.
bool Ready() {
  return false;
}
// 0 is no valid handle; `error` is left as the caller set it.
int BuildMesh(const float*, int, const int*, int, const float*, const float*, int, char*, int) {
  return 0;
}
void FreeMesh(int) {}
int NewQuery(int, int) {
  return 0;
}
void FreeQuery(int) {}
// Clears the ref, so that even a caller that ignores the status finds no polygon. The point is
// left unwritten.
unsigned Nearest(int, const float*, const float*, unsigned* ref, float*) {
  *ref = 0;
  // The top bit is Detour's failure flag, the one dtStatusFailed tests.
  return 1u << 31;
}
// A count of 0 keeps callers from reading path entries that were never written.
unsigned FindPath(int, unsigned, unsigned, const float*, const float*, unsigned*, int* count, int) {
  *count = 0;
  return 1u << 31;
}
unsigned ClosestOnPoly(int, unsigned, const float*, float*) {
  return 1u << 31;
}
unsigned MoveAlong(int, unsigned, const float*, const float*, float*) {
  return 1u << 31;
}
int NewCrowd(int, int, float) {
  return 0;
}
void FreeCrowd(int) {}
void SetAvoidance(int, int, const float*) {}
// Must be negative, because 0 would name the first agent.
int AddAgent(int, const float*, const float*) {
  return -1;
}
void SetAgentParams(int, int, const float*) {}
void RemoveAgent(int, int) {}
bool RequestTarget(int, int, unsigned, const float*) {
  return false;
}
bool ResetTarget(int, int) {
  return false;
}
// Leaves the records untouched, as no crowd exists to step.
void UpdateCrowd(int, float, float*, const unsigned char*, int) {}
unsigned FirstPoly(int, int) {
  return 0;
}

}  // namespace engine::navweb

#endif
