/*
 * Steers agents by one of two routes that Live() chooses between: a crowd in the wasm module,
 * reached by handle, or StepStraight() over the floor tops. Callers read and edit agents_; sent_
 * keeps what was last exchanged with the module, so update() can tell which agents were written in
 * between and send just those. init() has to succeed before agents are added, since it sizes these
 * arrays and ties each corridor to its crowd and index. A crowd that loses the module carries on
 * with the same agents on the other route.
 */
#include <algorithm>
#include <cmath>

#include "engine/nav/web/Bridge.h"
#include "engine/nav/web/include/NavWebDetour.h"

// The crowd: the wasm module's, mirrored here after each update, or the stand-in's, which
// walks every agent straight at its target and pushes overlapping agents apart.

namespace navweb = engine::navweb;

namespace {

// Half extents of the search for a floor near an agent. A floor more than 50 units away along one
// axis is not found.
constexpr float kFar[3] = {50.0f, 50.0f, 50.0f};

// The order is the contract with the bridge, which gets bare floats. Flags and types travel as
// floats too, which hold whole numbers exactly up to 2^24.
void PackParams(const dtCrowdAgentParams& p, float* out) {
  const float values[navweb::kParamCount] = {p.radius,
                                             p.height,
                                             p.maxAcceleration,
                                             p.maxSpeed,
                                             p.collisionQueryRange,
                                             p.pathOptimizationRange,
                                             p.separationWeight,
                                             float(p.updateFlags),
                                             float(p.obstacleAvoidanceType),
                                             float(p.queryFilterType)};
  std::copy(values, values + navweb::kParamCount, out);
}

// Compares exactly, so even a tiny edit is sent on. A field added to the params belongs here as
// well as in PackParams, or changes to it alone would be dropped.
bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
         a.pathOptimizationRange == b.pathOptimizationRange &&
         a.separationWeight == b.separationWeight && a.updateFlags == b.updateFlags &&
         a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
         a.queryFilterType == b.queryFilterType;
}

// Positions and velocities: what the navigation code may write between updates.
bool SameMotion(const dtCrowdAgent& a, const dtCrowdAgent& b) {
  return std::equal(a.npos, a.npos + 3, b.npos) && std::equal(a.vel, a.vel + 3, b.vel) &&
         std::equal(a.dvel, a.dvel + 3, b.dvel) && std::equal(a.nvel, a.nvel + 3, b.nvel);
}

// Fills the first 12 floats of a record, the part the module takes as input; Unpack reads the same
// layout back.
void PackMotion(const dtCrowdAgent& a, float* r) {
  std::copy(a.npos, a.npos + 3, r);
  std::copy(a.vel, a.vel + 3, r + 3);
  std::copy(a.dvel, a.dvel + 3, r + 6);
  std::copy(a.nvel, a.nvel + 3, r + 9);
}

// Mirrors one record into an agent. Fields the record lacks, such as params and targetPos, keep
// their local values.
void Unpack(const float* r, dtCrowdAgent& a) {
  std::copy(r, r + 3, a.npos);
  std::copy(r + 3, r + 6, a.vel);
  std::copy(r + 6, r + 9, a.dvel);
  std::copy(r + 9, r + 12, a.nvel);
  a.targetState = static_cast<unsigned char>(r[12]);
  // The counts are clamped because they bound loops over fixed arrays here and in callers.
  a.ncorners = std::clamp(static_cast<int>(r[13]), 0, DT_CROWDAGENT_MAX_CORNERS);
  std::copy(r + 14, r + 26, a.cornerVerts);
  for (int i = 0; i < DT_CROWDAGENT_MAX_CORNERS; ++i)
    a.cornerFlags[i] = static_cast<unsigned char>(r[26 + i]);
  a.nneis = std::clamp(static_cast<int>(r[30]), 0, DT_CROWDAGENT_MAX_NEIGHBOURS);
  // The record carries no distances, so dist is 0 for these neighbours; their order is all there
  // is to go by.
  for (int i = 0; i < a.nneis; ++i) a.neis[i] = {static_cast<int>(r[31 + i]), 0.0f};
  // Keeps the corridor at the agent's new position, from which movePosition() starts.
  a.corridor.setPos(a.npos);
}

// Squared distance on the ground plane; height is ignored.
float Flat2(const float* a, const float* b) {
  float dx = a[0] - b[0], dz = a[2] - b[2];
  return dx * dx + dz * dz;
}

}  // namespace

dtCrowd* dtAllocCrowd() {
  return new dtCrowd();
}

void dtFreeCrowd(dtCrowd* crowd) {
  delete crowd;
}

dtCrowd::~dtCrowd() {
  if (handle_ > 0) navweb::FreeCrowd(handle_);
}

bool dtCrowd::Live() {
  if (handle_ <= 0) return false;
  if (navweb::Ready()) return true;
  // Walks on from where everyone stands, to where they were going.
  handle_ = 0;
  // REQUESTING is a state StepStraight() picks up and turns into VALID, whatever the module had
  // made of the request. Agents without a target stay idle.
  for (dtCrowdAgent& a : agents_)
    if (a.active && a.targetState != DT_CROWDAGENT_TARGET_NONE)
      a.targetState = DT_CROWDAGENT_TARGET_REQUESTING;
  return false;
}

// Can be called again on a used crowd: the old handle is released first, before it is overwritten.
// Existing agents are discarded and pointers from getAgent() no longer hold.
bool dtCrowd::init(int maxAgents, float maxAgentRadius, dtNavMesh* nav) {
  if (handle_ > 0) navweb::FreeCrowd(handle_), handle_ = 0;
  nav_ = nav;
  if (!nav || maxAgents <= 0) return false;
  if (nav->handle > 0 && navweb::Ready()) {
    handle_ = navweb::NewCrowd(nav->handle, maxAgents, maxAgentRadius);
    if (handle_ <= 0) return false;
  }
  // The query is set up in both cases, so that floors can be searched if the module goes away
  // later.
  if (dtStatusFailed(standIn_.init(nav, 0))) return false;
  agents_.assign(maxAgents, dtCrowdAgent{});
  // Set once per slot; addAgent() preserves these two links when it reuses a slot.
  for (int i = 0; i < maxAgents; ++i)
    agents_[i].corridor.crowd_ = this, agents_[i].corridor.index_ = i;
  sent_ = agents_;
  // One record per slot, active or not: 512 agents take 512 * 40 = 20480 floats.
  exchange_.assign(static_cast<size_t>(maxAgents) * navweb::kAgentStride, 0.0f);
  sync_.assign(maxAgents, 0);
  return true;
}

void dtCrowd::setObstacleAvoidanceParams(int idx, const dtObstacleAvoidanceParams* p) {
  if (idx != 0 || !p) return;
  // Stored before the Live() test, so the getter returns the latest values on either route. Index
  // 0 is the single slot kept.
  avoidance_ = *p;
  if (!Live()) return;
  const float values[navweb::kAvoidanceCount] = {p->velBias,
                                                 p->weightDesVel,
                                                 p->weightCurVel,
                                                 p->weightSide,
                                                 p->weightToi,
                                                 p->horizTime,
                                                 float(p->gridSize),
                                                 float(p->adaptiveDivs),
                                                 float(p->adaptiveRings),
                                                 float(p->adaptiveDepth)};
  navweb::SetAvoidance(handle_, idx, values);
}

const dtObstacleAvoidanceParams* dtCrowd::getObstacleAvoidanceParams(int idx) const {
  return idx == 0 ? &avoidance_ : nullptr;
}

const dtCrowdAgent* dtCrowd::getAgent(int idx) const {
  return idx >= 0 && idx < getAgentCount() ? &agents_[idx] : nullptr;
}

dtCrowdAgent* dtCrowd::getEditableAgent(int idx) {
  return idx >= 0 && idx < getAgentCount() ? &agents_[idx] : nullptr;
}

// Takes the slot from the module when live, so that both sides use the same index; otherwise the
// first inactive slot. Returns -1 when there is none.
int dtCrowd::addAgent(const float* pos, const dtCrowdAgentParams* params) {
  int idx = -1;
  if (Live()) {
    float packed[navweb::kParamCount];
    PackParams(*params, packed);
    idx = navweb::AddAgent(handle_, pos, packed);
  } else {
    for (int i = 0; i < getAgentCount() && idx < 0; ++i)
      if (!agents_[i].active) idx = i;
  }
  if (idx < 0 || idx >= getAgentCount()) return -1;
  dtCrowdAgent& a = agents_[idx];
  // The corridor's link to this crowd and its index would be lost in the reset below, and
  // getFirstPoly() would then find nothing.
  dtPathCorridor corridor = a.corridor;
  a = dtCrowdAgent{};
  a.corridor = corridor;
  a.active = true;
  a.params = *params;
  dtVcopy(a.npos, pos);
  a.corridor.setPos(pos);
  // The new agent counts as already sent, so the next update() does not send its motion again
  // unless it is edited.
  sent_[idx] = a;
  return idx;
}

void dtCrowd::updateAgentParameters(int idx, const dtCrowdAgentParams* params) {
  dtCrowdAgent* a = getEditableAgent(idx);
  if (!a || !params) return;
  a->params = *params;
  if (handle_ <= 0 || SameParams(sent_[idx].params, *params) || !Live()) return;
  float packed[navweb::kParamCount];
  PackParams(*params, packed);
  navweb::SetAgentParams(handle_, idx, packed);
  sent_[idx].params = *params;
}

void dtCrowd::removeAgent(int idx) {
  dtCrowdAgent* a = getEditableAgent(idx);
  if (!a || !a->active) return;
  if (Live()) navweb::RemoveAgent(handle_, idx);
  a->active = false;
  a->targetState = DT_CROWDAGENT_TARGET_NONE;
  sent_[idx].active = false;
}

// Needs an active agent and a nonzero ref. If the module refuses, the agent's previous target and
// state stay as they were.
bool dtCrowd::requestMoveTarget(int idx, dtPolyRef ref, const float* pos) {
  dtCrowdAgent* a = getEditableAgent(idx);
  if (!a || !a->active || !ref) return false;
  if (Live() && !navweb::RequestTarget(handle_, idx, ref, pos)) return false;
  a->targetState = DT_CROWDAGENT_TARGET_REQUESTING;
  a->targetRef = ref;
  dtVcopy(a->targetPos, pos);
  return true;
}

bool dtCrowd::resetMoveTarget(int idx) {
  dtCrowdAgent* a = getEditableAgent(idx);
  if (!a) return false;
  if (Live() && !navweb::ResetTarget(handle_, idx)) return false;
  a->targetState = DT_CROWDAGENT_TARGET_NONE;
  a->targetRef = 0;
  dtVset(a->targetPos, 0, 0, 0);
  dtVset(a->dvel, 0, 0, 0);
  // Cleared in both copies, so that the reset by itself does not make SameMotion() report an edit
  // and send the agent's motion.
  dtVset(sent_[idx].dvel, 0, 0, 0);
  return true;
}

// Runs in three steps: mark and pack the edited agents, step the module once, then mirror the
// results. Agents keep their sync mark through all three, so a slot that was inactive at the start
// is not unpacked.
void dtCrowd::update(float dt, void*) {
  if (!Live()) return StepStraight(dt);
  const int n = getAgentCount();
  for (int i = 0; i < n; ++i) {
    const dtCrowdAgent& a = agents_[i];
    // 0 skips the slot, 1 just reads it back, 2 sends its motion first. A velocity zeroed by a
    // caller since the last update gives 2.
    sync_[i] = !a.active ? 0 : SameMotion(a, sent_[i]) ? 1 : 2;
    if (sync_[i] == 2) PackMotion(a, &exchange_[static_cast<size_t>(i) * navweb::kAgentStride]);
  }
  navweb::UpdateCrowd(handle_, dt, exchange_.data(), sync_.data(), n);
  for (int i = 0; i < n; ++i) {
    if (!sync_[i]) continue;
    dtCrowdAgent& a = agents_[i];
    Unpack(&exchange_[static_cast<size_t>(i) * navweb::kAgentStride], a);
    // Neighbours are looked up by index: only agents that are here count.
    int kept = 0;
    // Compacts in place: with neighbours 4, 7, 2 and agent 7 inactive, 4 and 2 remain and nneis
    // becomes 2.
    for (int k = 0; k < a.nneis; ++k)
      if (a.neis[k].idx >= 0 && a.neis[k].idx < n && a.neis[k].idx != i &&
          agents_[a.neis[k].idx].active)
        a.neis[kept++] = a.neis[k];
    a.nneis = kept;
    // The exchange carries no params, so the record of what was sent must survive the copy;
    // otherwise an edit made directly on the agent would look sent and updateAgentParameters()
    // would skip it.
    dtCrowdAgentParams params = sent_[i].params;
    sent_[i] = agents_[i];
    sent_[i].params = params;
  }
}

// Compares every pair of active agents and keeps a sorted list by insertion. Here dist holds the
// squared distance, hence range * range.
void dtCrowd::FindNeighbours() {
  const int n = getAgentCount();
  for (int i = 0; i < n; ++i) {
    dtCrowdAgent& a = agents_[i];
    if (!a.active) continue;
    a.nneis = 0;
    float range = a.params.collisionQueryRange;
    for (int j = 0; j < n; ++j) {
      const dtCrowdAgent& b = agents_[j];
      if (j == i || !b.active) continue;
      float d = Flat2(a.npos, b.npos);
      if (d > range * range) continue;
      // Keep the nearest few, nearest first.
      int at = a.nneis;
      while (at > 0 && a.neis[at - 1].dist > d) --at;
      // The list is full and all its entries are at least as near, so this one is dropped.
      if (at >= DT_CROWDAGENT_MAX_NEIGHBOURS) continue;
      // Shifts the tail up by one; in a full list the farthest falls off. With 1, 4, 9 stored and
      // 5 arriving, `at` is 2, 9 moves to slot 3 and the list reads 1, 4, 5, 9.
      int last = std::min(a.nneis, DT_CROWDAGENT_MAX_NEIGHBOURS - 1);
      for (int k = last; k > at; --k) a.neis[k] = a.neis[k - 1];
      a.neis[at] = {j, d};
      a.nneis = std::min(a.nneis + 1, DT_CROWDAGENT_MAX_NEIGHBOURS);
    }
  }
}

// Moves everyone first, then finds neighbours, then separates, then snaps to the floors.
// Separation needs the lists from the new positions, and the snap comes last because a push can
// carry an agent over an edge. A dt of 0 would divide by zero below.
void dtCrowd::StepStraight(float dt) {
  if (dt <= 0) return;
  for (dtCrowdAgent& a : agents_) {
    if (!a.active) continue;
    if (a.targetState == DT_CROWDAGENT_TARGET_REQUESTING)
      a.targetState = DT_CROWDAGENT_TARGET_VALID;
    float desired[3] = {0, 0, 0};
    a.ncorners = 0;
    if (a.targetState == DT_CROWDAGENT_TARGET_VALID) {
      // Reports the target as the single corner, flagged as the path's end, so code that reads
      // corners sees a complete straight path.
      a.ncorners = 1;
      dtVcopy(a.cornerVerts, a.targetPos);
      a.cornerFlags[0] = DT_STRAIGHTPATH_END;
      float d[3] = {a.targetPos[0] - a.npos[0], a.targetPos[1] - a.npos[1],
                    a.targetPos[2] - a.npos[2]};
      float len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
      // Never overshoot the target in one step.
      float speed = std::min(a.params.maxSpeed, len / dt);
      if (len > 1e-5f) dtVset(desired, d[0] / len * speed, d[1] / len * speed, d[2] / len * speed);
    }
    dtVcopy(a.dvel, desired);
    float dv[3] = {desired[0] - a.vel[0], desired[1] - a.vel[1], desired[2] - a.vel[2]};
    float dvLen = std::sqrt(dv[0] * dv[0] + dv[1] * dv[1] + dv[2] * dv[2]);
    // Caps the change of velocity, not the speed: at acceleration 8 and dt 0.1 it may change by
    // 0.8, so a wanted change of 2 is scaled by 0.4.
    float maxDv = a.params.maxAcceleration * dt;
    float k = dvLen > maxDv && dvLen > 0 ? maxDv / dvLen : 1.0f;
    for (int c = 0; c < 3; ++c) a.vel[c] += dv[c] * k, a.npos[c] += a.vel[c] * dt;
    dtVcopy(a.nvel, a.vel);
  }
  FindNeighbours();
  // Overlaps are split between the two, as a crowd's collision pass does.
  for (dtCrowdAgent& a : agents_) {
    if (!a.active) continue;
    // The lists are fixed but distances are measured afresh, since earlier pushes in this pass
    // have already moved some agents.
    for (int k = 0; k < a.nneis; ++k) {
      dtCrowdAgent& b = agents_[a.neis[k].idx];
      float dx = b.npos[0] - a.npos[0], dz = b.npos[2] - a.npos[2];
      float len = std::sqrt(dx * dx + dz * dz);
      float minimum = a.params.radius + b.params.radius;
      if (len >= minimum) continue;
      if (len < 1e-4f) dx = 1, dz = 0, len = 1;
      // Each visit closes half the overlap, a quarter per agent, and a pair that lists each other
      // is visited twice. Radii of 0.5 at distance 0.6 overlap by 0.4: the first visit moves each
      // by 0.1, the second by 0.05, leaving them 0.9 apart.
      float push = (minimum - len) * 0.25f / len;
      a.npos[0] -= dx * push, a.npos[2] -= dz * push;
      b.npos[0] += dx * push, b.npos[2] += dz * push;
    }
  }
  for (dtCrowdAgent& a : agents_) {
    if (!a.active) continue;
    dtPolyRef ref = 0;
    float on[3];
    standIn_.findNearestPoly(a.npos, kFar, nullptr, &ref, on);
    // With no floor in reach the agent keeps its position.
    if (ref) dtVcopy(a.npos, on);
    a.corridor.setPos(a.npos);
  }
}

// Asks whichever side is walking the agent, so the ref matches that side's polygon numbering. 0
// means no polygon, or a corridor that belongs to no crowd.
dtPolyRef dtPathCorridor::getFirstPoly() const {
  if (!crowd_) return 0;
  if (crowd_->Live()) return navweb::FirstPoly(crowd_->handle_, index_);
  dtPolyRef ref = 0;
  float on[3];
  crowd_->standIn_.findNearestPoly(crowd_->agents_[index_].npos, kFar, nullptr, &ref, on);
  return ref;
}

// Slides the corridor's own position toward npos and keeps it on the surface; the agent's npos is
// not touched. On failure pos_ is unchanged.
bool dtPathCorridor::movePosition(const float* npos, dtNavMeshQuery* query, const dtQueryFilter*) {
  dtPolyRef ref = getFirstPoly();
  const dtNavMeshQuery& q = crowd_ && !crowd_->Live() ? crowd_->standIn_ : *query;
  float out[3];
  if (!ref || dtStatusFailed(q.moveAlongSurface(ref, pos_, npos, out))) return false;
  dtVcopy(pos_, out);
  return true;
}
