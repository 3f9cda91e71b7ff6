/*
 * Answers navmesh queries from the wasm module while it is ready, and otherwise by clamping points
 * to floor rectangles. init() picks the source by trying to get a handle, and each query checks
 * again through Live(), so a module that stops being ready leaves the floors to answer. Obstacles
 * play no part in the floor answers.
 */
#include <algorithm>
#include <cmath>

#include "engine/nav/web/Bridge.h"
#include "engine/nav/web/include/NavWebDetour.h"

// Queries on the wasm module's navmesh, or over the stand-in's floor tops: every floor is
// one polygon (its index + 1), and any floor can be walked to from any other in a line.

namespace {

// The nearest point of a flat rectangle: x and z are limited to its bounds and y becomes the
// floor's height.
void ClampToFloor(const NavWebFloor& f, const float* p, float* out) {
  out[0] = std::clamp(p[0], f.minX, f.maxX);
  out[1] = f.y;
  out[2] = std::clamp(p[2], f.minZ, f.maxZ);
}

// Refs count from 1 so that 0 can mean none: with three floors, 1 to 3 are valid and 4 gives null.
const NavWebFloor* FloorOf(const dtNavMesh* nav, dtPolyRef ref) {
  if (!nav || ref == 0 || ref > nav->floors.size()) return nullptr;
  return &nav->floors[ref - 1];
}

}  // namespace

dtNavMeshQuery* dtAllocNavMeshQuery() {
  return new dtNavMeshQuery();
}

void dtFreeNavMeshQuery(dtNavMeshQuery* query) {
  delete query;
}

bool dtNavMeshQuery::Live() const {
  return handle_ > 0 && engine::navweb::Ready();
}

dtNavMeshQuery::~dtNavMeshQuery() {
  if (handle_ > 0) engine::navweb::FreeQuery(handle_);
}

// Releases an earlier handle before taking a new one. Success with no handle is normal and means
// the floors are used; a null mesh fails.
dtStatus dtNavMeshQuery::init(const dtNavMesh* nav, int maxNodes) {
  if (handle_ > 0) engine::navweb::FreeQuery(handle_), handle_ = 0;
  nav_ = nav;
  if (!nav) return DT_FAILURE | DT_INVALID_PARAM;
  if (nav->handle <= 0 || !engine::navweb::Ready()) return DT_SUCCESS;  // over the floors
  handle_ = engine::navweb::NewQuery(nav->handle, maxNodes);
  return handle_ > 0 ? DT_SUCCESS : DT_FAILURE;
}

// Finding nothing within `ext` is still a success, so callers must test the ref; nearestPt is then
// not written on the floor route.
dtStatus dtNavMeshQuery::findNearestPoly(const float* center, const float* ext,
                                         const dtQueryFilter*, dtPolyRef* nearestRef,
                                         float* nearestPt) const {
  *nearestRef = 0;
  if (Live()) return engine::navweb::Nearest(handle_, center, ext, nearestRef, nearestPt);
  if (!nav_) return DT_FAILURE | DT_INVALID_PARAM;
  float best = INFINITY;
  for (size_t i = 0; i < nav_->floors.size(); ++i) {
    float p[3];
    ClampToFloor(nav_->floors[i], center, p);
    // The limits are per axis and measured from the clamped point. From height 1 with a vertical
    // extent of 1.5, a floor at 0 qualifies and one at 3 does not.
    if (std::abs(p[0] - center[0]) > ext[0] || std::abs(p[1] - center[1]) > ext[1] ||
        std::abs(p[2] - center[2]) > ext[2])
      continue;
    float dx = p[0] - center[0], dy = p[1] - center[1], dz = p[2] - center[2];
    float d = dx * dx + dy * dy + dz * dz;
    // Strictly nearer wins, so of two equally near floors the first in the list is kept.
    if (d < best) best = d, *nearestRef = static_cast<dtPolyRef>(i + 1), dtVcopy(nearestPt, p);
  }
  return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos,
                                  const float* endPos, const dtQueryFilter*, dtPolyRef* path,
                                  int* pathCount, int maxPath) const {
  *pathCount = 0;
  if (Live())
    return engine::navweb::FindPath(handle_, startRef, endRef, startPos, endPos, path, pathCount,
                                    maxPath);
  if (!FloorOf(nav_, startRef) || !FloorOf(nav_, endRef) || maxPath < 1)
    return DT_FAILURE | DT_INVALID_PARAM;
  path[(*pathCount)++] = startRef;
  if (endRef == startRef) return DT_SUCCESS;
  // Room for one ref holds the start alone, and the status says the path is cut short.
  if (maxPath < 2) return DT_SUCCESS | DT_BUFFER_TOO_SMALL | DT_PARTIAL_RESULT;
  path[(*pathCount)++] = endRef;
  return DT_SUCCESS;
}

dtStatus dtNavMeshQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest,
                                            bool* posOverPoly) const {
  if (Live()) return engine::navweb::ClosestOnPoly(handle_, ref, pos, closest);
  const NavWebFloor* f = FloorOf(nav_, ref);
  if (!f) return DT_FAILURE | DT_INVALID_PARAM;
  ClampToFloor(*f, pos, closest);
  // Clamping leaves x and z unchanged exactly when the point is within the rectangle; height does
  // not count.
  if (posOverPoly) *posOverPoly = closest[0] == pos[0] && closest[2] == pos[2];
  return DT_SUCCESS;
}

// On the floor route the move stays on the starting floor and stops at its edge, and `from` has no
// influence: with maxX 5, a move to x 8 ends at 5.
dtStatus dtNavMeshQuery::moveAlongSurface(dtPolyRef startRef, const float* from, const float* to,
                                          float* out) const {
  if (Live()) return engine::navweb::MoveAlong(handle_, startRef, from, to, out);
  const NavWebFloor* f = FloorOf(nav_, startRef);
  if (!f) return DT_FAILURE | DT_INVALID_PARAM;
  ClampToFloor(*f, to, out);
  return DT_SUCCESS;
}
