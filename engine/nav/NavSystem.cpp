#include "engine/nav/NavSystem.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <array>
#include <chrono>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavFloor.h"
#include "engine/nav/NavMeshSettings.h"
#include "engine/nav/NavObstacle.h"

namespace engine {

namespace {

constexpr int kMaxQueryNodes = 4096;
constexpr int kMaxPath = 512;
constexpr float kCrowdMaxRadius = 0.6f;
constexpr float kPushSeconds = 1.0f;
constexpr float kReplanSeconds = 2.0f;
constexpr float kProgress = 0.25f;     // metres of progress that count as not stuck
constexpr float kTouch = 0.15f;        // gap between two agents that counts as touching
constexpr float kStalledReach = 0.5f;  // the same once it has stopped making headway
constexpr float kSameEnd = 0.25f;      // two path ends this close are one point

// Searched around an agent or a destination: near first, then a wider box for points well
// off the floor (a destination beside the shop, an agent dropped off the edge).
const float kNearExtents[3] = {1.0f, 2.0f, 1.0f};
const float kFarExtents[3] = {20.0f, 10.0f, 20.0f};

glm::vec3 V(const float* f) {
  return {f[0], f[1], f[2]};
}

float Flat(const glm::vec3& a, const glm::vec3& b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

// findNearestPoly clamps its box to the tile, so a box wholly outside still finds polygons;
// keep only answers inside the box.
bool NearestWithin(const dtNavMeshQuery* query, const dtQueryFilter* filter, const glm::vec3& p,
                   const float* ext, dtPolyRef& ref, glm::vec3& out) {
  float nearest[3];
  ref = 0;
  if (dtStatusFailed(query->findNearestPoly(&p.x, ext, filter, &ref, nearest)) || !ref)
    return false;
  glm::vec3 d = glm::abs(V(nearest) - p);
  if (d.x > ext[0] || d.y > ext[1] || d.z > ext[2]) return ref = 0, false;
  out = V(nearest);
  return true;
}

bool Nearest(const dtNavMeshQuery* query, const dtQueryFilter* filter, const glm::vec3& p,
             dtPolyRef& ref, glm::vec3& out) {
  return NearestWithin(query, filter, p, kNearExtents, ref, out) ||
         NearestWithin(query, filter, p, kFarExtents, ref, out);
}

}  // namespace

NavSystem::NavSystem(World& world) : world_(world) {
  filter_ = new dtQueryFilter();
  filter_->setIncludeFlags(0xffff);
}

NavSystem::~NavSystem() {
  for (NavAgent* a : agents_) a->system_ = nullptr, a->crowdIndex_ = -1;
  DropMesh();
  delete filter_;
}

void NavSystem::Rebuild() {
  dirty_ = true;
}

bool NavSystem::EnsureBuilt() {
  if (dirty_) Build();
  return mesh_ != nullptr;
}

void NavSystem::DropMesh() {
  for (NavAgent* a : agents_) a->crowdIndex_ = -1;
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  dtFreeNavMeshQuery(query_);
  query_ = nullptr;
  mesh_.reset();
}

void NavSystem::OnSceneUnload(World&) {
  DropMesh();
  buildError_.clear();
  dirty_ = true;
}

void NavSystem::Build() {
  dirty_ = false;
  DropMesh();
  auto start = std::chrono::steady_clock::now();

  NavBuildInput in;
  if (auto* s = world_.FindObjectOfType<NavMeshSettings>()) {
    in.agentRadius = s->agentRadius;
    in.agentHeight = s->agentHeight;
    in.maxClimb = s->maxClimb;
    in.maxSlope = s->maxSlope;
    in.cellSize = s->cellSize;
    in.cellHeight = s->cellHeight;
  }
  for (NavFloor* f : world_.FindObjectsOfType<NavFloor>())
    if (f->enabled()) in.floors.push_back({f->transform()->localToWorld(), f->center, f->size});
  for (NavObstacle* o : world_.FindObjectsOfType<NavObstacle>())
    if (o->enabled()) in.obstacles.push_back({o->transform()->localToWorld(), o->center, o->size});

  NavMeshPtr mesh = NavMeshBuilder::Build(in, buildError_);
  // A scene without floor simply has no navmesh; agents say so. Anything else is a fault.
  if (!mesh && !in.floors.empty()) Log::Error("Navmesh not built: " + buildError_);
  if (mesh) {
    query_ = dtAllocNavMeshQuery();
    crowd_ = dtAllocCrowd();
    if (!query_ || dtStatusFailed(query_->init(mesh.get(), kMaxQueryNodes)) || !crowd_ ||
        !crowd_->init(kMaxAgents, kCrowdMaxRadius, mesh.get())) {
      buildError_ = "out of memory for the navigation crowd";
      Log::Error("Navmesh not built: " + buildError_);
      dtFreeCrowd(crowd_), crowd_ = nullptr;
      dtFreeNavMeshQuery(query_), query_ = nullptr;
    } else {
      mesh_ = std::move(mesh);
      // Medium quality sampling: good enough for people in a shop, cheap for hundreds.
      dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
      p.adaptiveDivs = 5;
      p.adaptiveRings = 2;
      p.adaptiveDepth = 1;
      crowd_->setObstacleAvoidanceParams(0, &p);
    }
  }
  buildMs_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  // Everyone starts over on the new mesh, from where they stand, to where they were going.
  for (NavAgent* a : agents_) {
    a->warned_ = false;
    a->resting_ = false;
    if (a->hasDestination_) a->requestPending_ = true;
  }
}

void NavSystem::Register(NavAgent* agent) {
  agent->system_ = this;
  agent->slot_ = agents_.size();
  agent->crowdIndex_ = -1;
  agents_.push_back(agent);
  if (agent->hasDestination_) agent->requestPending_ = true;
}

void NavSystem::Unregister(NavAgent* agent) {
  Remove(*agent);
  size_t slot = agent->slot_;
  if (slot < agents_.size() && agents_[slot] == agent) {
    agents_[slot] = agents_.back();
    agents_[slot]->slot_ = slot;
    agents_.pop_back();
  }
  agent->system_ = nullptr;
}

const dtCrowdAgent* NavSystem::CrowdAgent(int index) const {
  return crowd_ && index >= 0 ? crowd_->getAgent(index) : nullptr;
}

bool NavSystem::SamplePosition(const glm::vec3& p, float range, glm::vec3& out) const {
  if (!query_) return false;
  const float ext[3] = {range, range, range};
  dtPolyRef ref = 0;
  return NearestWithin(query_, filter_, p, ext, ref, out);
}

void NavSystem::ApplyParams(NavAgent& a) {
  dtCrowdAgent* ag = crowd_ ? crowd_->getEditableAgent(a.crowdIndex_) : nullptr;
  if (!ag) return;
  dtCrowdAgentParams p = ag->params;
  p.radius = std::max(0.01f, a.radius);
  p.height = std::max(0.01f, a.height);
  p.maxAcceleration = std::max(0.0f, a.acceleration);
  p.maxSpeed = a.canMove_ ? std::max(0.0f, a.speed) : 0.0f;
  p.collisionQueryRange = p.radius * 6;
  p.pathOptimizationRange = p.radius * 30;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  // Avoidance keeps an agent its radius from the navmesh edge, which is itself already a
  // radius from walls: a destination beside a station would never be reached. And the
  // crowd's separation holds it off its end while others stand near. Near the end it walks
  // straight in; collisions with other agents are still resolved.
  if (!a.walkStraight_) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.separationWeight = 2.0f;
  p.userData = &a;
  crowd_->updateAgentParameters(a.crowdIndex_, &p);
  if (!a.canMove_) dtVset(ag->vel, 0, 0, 0), dtVset(ag->dvel, 0, 0, 0), dtVset(ag->nvel, 0, 0, 0);
}

bool NavSystem::Place(NavAgent& a, std::string& why) {
  dtPolyRef ref = 0;
  glm::vec3 at;
  if (!crowd_) {
    why = "the scene has no navmesh (" + buildError_ + ")";
    return false;
  }
  if (!Nearest(query_, filter_, a.transform()->position(), ref, at)) {
    why = "stands off the navmesh";
    return false;
  }
  dtCrowdAgentParams p{};
  p.radius = 0.35f;
  p.height = 1.8f;
  int index = crowd_->addAgent(&at.x, &p);
  if (index < 0) {
    why = Str("the crowd is full (", kMaxAgents, " agents)");
    return false;
  }
  a.crowdIndex_ = index;
  ApplyParams(a);
  a.transform()->SetPosition(at);
  a.written_ = at;
  if (a.hasDestination_) a.requestPending_ = true;
  return true;
}

void NavSystem::Remove(NavAgent& a) {
  if (crowd_ && a.crowdIndex_ >= 0) crowd_->removeAgent(a.crowdIndex_);
  a.crowdIndex_ = -1;
  a.resting_ = false;
}

void NavSystem::Stop(NavAgent& a) {
  if (crowd_ && a.crowdIndex_ >= 0) crowd_->resetMoveTarget(a.crowdIndex_);
}

bool NavSystem::WarpAgent(NavAgent& a) {
  if (!EnsureBuilt()) return false;
  Remove(a);
  std::string why;
  return Place(a, why);
}

void NavSystem::Submit(NavAgent& a) {
  a.requestPending_ = false;
  a.resting_ = false;
  a.stuckTime_ = 0;
  a.bestRemaining_ = std::numeric_limits<float>::infinity();
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  dtPolyRef startRef = ag->corridor.getFirstPoly();
  glm::vec3 start = V(ag->npos);
  dtPolyRef endRef = 0;
  glm::vec3 end;
  bool complete = true;
  // Nowhere near the navmesh: the nearest reachable point is where the agent stands.
  if (!Nearest(query_, filter_, a.destination_, endRef, end)) {
    endRef = startRef, end = start;
    complete = false;
  } else if (startRef) {
    // Aim the crowd at the nearest reachable point itself, so that it never re-plans for
    // ever toward a target it cannot reach.
    std::array<dtPolyRef, kMaxPath> path;
    int count = 0;
    dtStatus status = query_->findPath(startRef, endRef, &start.x, &end.x, filter_, path.data(),
                                       &count, kMaxPath);
    // A search cut short by its limits says nothing about reachability; leave it to the crowd.
    bool cut =
        dtStatusDetail(status, DT_OUT_OF_NODES) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL);
    if (dtStatusSucceed(status) && !cut && count > 0 && path[count - 1] != endRef) {
      complete = false;
      float closest[3];
      endRef = path[count - 1];
      if (dtStatusSucceed(query_->closestPointOnPoly(endRef, &a.destination_.x, closest, nullptr)))
        end = V(closest);
    }
  }
  // A destination a little off the navmesh (inside the margin kept from a station) still
  // counts as reached.
  complete = complete && Flat(end, a.destination_) <= a.radius + NavAgent::kArriveDistance;
  a.status_ = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
  a.pathEnd_ = end;
  if (!crowd_->requestMoveTarget(a.crowdIndex_, endRef, &end.x)) {
    // No polygon to walk on: stay, and call this the end of the path.
    a.pathEnd_ = start;
    a.status_ = NavPathStatus::Partial;
    Rest(a, start);
  }
}

void NavSystem::Rest(NavAgent& a, const glm::vec3& at) {
  crowd_->resetMoveTarget(a.crowdIndex_);
  // Stop dead: left alone the crowd would let it coast into whoever it stopped against.
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  dtVset(ag->vel, 0, 0, 0), dtVset(ag->nvel, 0, 0, 0);
  a.resting_ = true;
  a.restAt_ = at;
}

bool NavSystem::AgainstCrowdAtEnd(const NavAgent& a, const glm::vec3& at) const {
  const dtCrowdAgent* ag = crowd_->getAgent(a.crowdIndex_);
  float toEnd = Flat(at, a.pathEnd_);
  // Avoidance can hold a walker in a pocket just short of touching the crowd.
  float reach = a.stuckTime_ >= kPushSeconds ? kStalledReach : kTouch;
  for (int i = 0; i < ag->nneis; ++i) {
    const dtCrowdAgent* o = crowd_->getAgent(ag->neis[i].idx);
    const auto* other = static_cast<const NavAgent*>(o->params.userData);
    if (!other) continue;
    glm::vec3 p = V(o->npos);
    float contact = ag->params.radius + o->params.radius;
    if (Flat(p, at) > contact + reach || std::abs(p.y - at.y) > a.height) continue;
    bool sameEnd = other->hasDestination_ && Flat(other->pathEnd_, a.pathEnd_) <= kSameEnd;
    // Two walking for one point: the first within a body of it has it.
    if (sameEnd && !other->resting_ && toEnd < contact) return true;
    bool atRest = other->resting_ || !other->canMove_ || !other->hasDestination_;
    float otherToEnd = Flat(p, a.pathEnd_);
    if (!atRest || otherToEnd >= toEnd) continue;  // behind or beside: walk on
    if (otherToEnd < contact || (other->resting_ && sameEnd)) return true;
  }
  return false;
}

void NavSystem::AfterUpdate(World& world) {
  if (agents_.empty() && !dirty_) return;
  EnsureBuilt();
  float dt = world.time().deltaTime;

  for (NavAgent* a : agents_) {
    // Moved by code since the last update: continue from the new place.
    if (a->crowdIndex_ >= 0 && glm::distance(a->transform()->position(), a->written_) > 1e-3f)
      Remove(*a);
    std::string why;
    if (a->crowdIndex_ < 0 && !Place(*a, why)) {
      if (!a->warned_)
        Log::Warning(
            Str("NavAgent ", a->gameObject()->Path(), ": ", why, "; it stays where it is"));
      a->warned_ = true;
      continue;
    }
    ApplyParams(*a);  // authored fields may have been changed by game code
    if (a->requestPending_ && a->hasDestination_) Submit(*a);
  }

  if (!crowd_ || dt <= 0) return;
  crowd_->update(dt, nullptr);
  for (NavAgent* a : agents_)
    if (a->crowdIndex_ >= 0 && !a->canMove_) Hold(*a);
  for (NavAgent* a : agents_)
    if (a->crowdIndex_ >= 0) WriteBack(*a, dt);
}

void NavSystem::Hold(NavAgent& a) {
  // A held agent stays exactly where it stopped, and the crowd only pushed it half of each
  // overlap: push the others out the whole way, as off a post.
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  dtVcopy(ag->npos, &a.written_.x);
  dtVset(ag->vel, 0, 0, 0);
  for (int i = 0; i < ag->nneis; ++i) {
    dtCrowdAgent* other = crowd_->getEditableAgent(ag->neis[i].idx);
    glm::vec3 d = V(other->npos) - a.written_;
    d.y = 0;
    float len = glm::length(d);
    float minimum = ag->params.radius + other->params.radius;
    if (len >= minimum) continue;
    glm::vec3 away = len > 1e-4f ? d / len : glm::vec3(1, 0, 0);
    glm::vec3 target = a.written_ + away * minimum;
    target.y = other->npos[1];
    if (other->corridor.movePosition(&target.x, query_, filter_))
      dtVcopy(other->npos, other->corridor.getPos());
  }
}

void NavSystem::WriteBack(NavAgent& a, float dt) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(a.crowdIndex_);
  if (!a.canMove_) return;  // see Hold
  glm::vec3 pos = V(ag->npos);
  a.transform()->SetPosition(pos);
  a.written_ = pos;

  glm::vec3 vel = V(ag->vel);
  if (vel.x * vel.x + vel.z * vel.z > 1e-4f) {
    glm::vec3 f = a.transform()->forward();
    float current = std::atan2(f.x, f.z);
    float wanted = std::atan2(vel.x, vel.z);
    float delta = std::remainder(wanted - current, 2.0f * glm::pi<float>());
    float step = glm::radians(std::max(0.0f, a.angularSpeed)) * dt;
    float yaw = current + std::clamp(delta, -step, step);
    a.transform()->SetRotation(glm::angleAxis(yaw, glm::vec3(0, 1, 0)));
  }

  if (!a.hasDestination_) return;
  if (a.resting_) {
    // Pushed well away from where it stopped: walk back.
    if (Flat(pos, a.restAt_) > NavAgent::kRestSlack) a.resting_ = false, a.requestPending_ = true;
    return;
  }
  if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
    // Detour found no way at all: the agent stays, and that is the end of its path.
    a.pathEnd_ = pos;
    a.status_ = NavPathStatus::Partial;
    Rest(a, pos);
    return;
  }
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return;
  float remaining = a.remainingDistance();
  if (remaining <= std::max(a.stoppingDistance, NavAgent::kArriveDistance) ||
      AgainstCrowdAtEnd(a, pos)) {
    Rest(a, pos);
    return;
  }
  if (remaining < a.bestRemaining_ - kProgress) {
    a.bestRemaining_ = remaining;
    a.stuckTime_ = 0;
  } else if ((a.stuckTime_ += dt) >= kReplanSeconds) {
    // Blocked for long (behind others, pushed back): plan again from here.
    a.requestPending_ = true;
  }
  // Two agents meeting head-on in an aisle can each wait for the other for ever; after a
  // while without progress they stop avoiding and push past, which collisions allow.
  if (a.stuckTime_ >= kPushSeconds) a.pushTime_ = kPushSeconds * 2;
  a.pushTime_ = std::max(0.0f, a.pushTime_ - dt);
  bool straight = remaining < std::max(1.0f, a.radius * 4) || a.pushTime_ > 0;
  if (straight != a.walkStraight_) a.walkStraight_ = straight, ApplyParams(a);
}

}  // namespace engine
