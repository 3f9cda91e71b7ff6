/*
 * Keeps one agent's destination and settings, and reports how its walk is going. A new destination
 * is only recorded here and flagged as pending; the planning and walking belong to NavSystem and
 * its Detour crowd, where crowdIndex_ names this agent. The queries build on each other:
 * pathPending rules out unfinished planning, hasPath relies on it, and the distance and arrival
 * answers rely on hasPath. A resting agent has given up its crowd target, so resting_ stands in
 * for the crowd's state.
 */
#include "engine/nav/NavAgent.h"

#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/nav/NavSystem.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(NavAgent);

namespace {
bool Finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void NavAgent::Serialize(Archive& a) {
  a("speed", speed)("acceleration", acceleration)("angularSpeed", angularSpeed)(
      "stoppingDistance", stoppingDistance)("radius", radius)("height", height);
}

void NavAgent::OnEnable() {
  world().System<NavSystem>().Register(this);
}

void NavAgent::OnDisable() {
  if (system_) system_->Unregister(this);
}

void NavAgent::SetDestination(const glm::vec3& target) {
  if (!Finite(target)) {
    Log::Warning(Str("NavAgent ", gameObject()->Path(), ": destination is not a number; ignored"));
    return;
  }
  // Sent again to where it already rests (customers re-issue their walk to the desk): keep
  // the arrival, so that nobody sees a frame of "not there".
  if (resting_ && crowdIndex_ >= 0 && !requestPending_ &&
      glm::distance(target, destination_) <= kSameDestination &&
      glm::distance(transform()->position(), restAt_) <= kRestSlack) {
    // ClearPath may have dropped this flag while leaving the rest spot and the destination in
    // place.
    hasDestination_ = true;
    return;
  }
  destination_ = target;
  hasDestination_ = true;
  requestPending_ = true;
  resting_ = false;
  // The old path's result must not be reported for the new destination.
  status_ = NavPathStatus::None;
  stuckTime_ = 0;
  bestRemaining_ = std::numeric_limits<float>::infinity();
}

void NavAgent::ClearPath() {
  hasDestination_ = false;
  requestPending_ = false;
  // A resting agent is already halted; it remembers where it rests (see SetDestination).
  if (!resting_ && system_ && crowdIndex_ >= 0) system_->Stop(*this);
}

void NavAgent::SetCanMove(bool canMove) {
  if (canMove_ == canMove) return;
  canMove_ = canMove;
  // Outside the crowd only the field changes.
  if (system_ && crowdIndex_ >= 0) system_->ApplyParams(*this);
}

void NavAgent::SetMaxSpeed(float maxSpeed) {
  speed = std::max(0.0f, maxSpeed);
  if (system_ && crowdIndex_ >= 0) system_->ApplyParams(*this);
}

bool NavAgent::pathPending() const {
  if (!hasDestination_) return false;
  if (requestPending_) return true;
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(crowdIndex_) : nullptr;
  if (!ag) return true;  // waiting for a navmesh to plan on
  // Detour is still searching in these states. A failed request is not among them, so it reads as
  // neither pending nor having a path.
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

NavPathStatus NavAgent::pathStatus() const {
  return hasPath() ? status_ : NavPathStatus::None;
}

bool NavAgent::hasPath() const {
  if (!hasDestination_ || pathPending()) return false;
  // Must come before the crowd check, since a released target is no longer VALID.
  if (resting_) return true;
  // system_ needs no null test: pathPending would have returned true without a crowd agent.
  const dtCrowdAgent* ag = system_->CrowdAgent(crowdIndex_);
  return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavAgent::remainingDistance() const {
  if (!hasPath()) return std::numeric_limits<float>::infinity();
  const dtCrowdAgent* ag = system_->CrowdAgent(crowdIndex_);
  glm::vec3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
  // No corners are left to follow at rest, so this is the straight distance.
  if (resting_) return glm::distance(at, pathEnd_);
  // The crowd keeps only the next few corners; beyond them count the straight line.
  float sum = 0;
  glm::vec3 prev = at;
  for (int i = 0; i < ag->ncorners; ++i) {
    glm::vec3 c(ag->cornerVerts[i * 3], ag->cornerVerts[i * 3 + 1], ag->cornerVerts[i * 3 + 2]);
    sum += glm::distance(prev, c);
    prev = c;
  }
  // Corners 2 m and then 3 m on, with the end another 4 m from the last, give 9 m. If the last
  // corner is the end, nothing is added. The straight part can make the result shorter than the
  // real walk.
  bool complete = ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
  if (!complete) sum += glm::distance(prev, pathEnd_);
  return sum;
}

bool NavAgent::reachedEndOfPath() const {
  // A stoppingDistance of 0 still accepts 0.1, while 2 accepts 2. A resting agent counts as
  // arrived at any distance, as a crowd may have stopped it short.
  return hasPath() &&
         (resting_ || remainingDistance() <= std::max(stoppingDistance, kArriveDistance));
}

glm::vec3 NavAgent::velocity() const {
  const dtCrowdAgent* ag = system_ ? system_->CrowdAgent(crowdIndex_) : nullptr;
  // A held agent reports zero whatever velocity the crowd still stores.
  if (!ag || !canMove_) return glm::vec3(0);
  return {ag->vel[0], ag->vel[1], ag->vel[2]};
}

bool NavAgent::Warp(const glm::vec3& position) {
  if (!Finite(position)) return false;
  // The object moves first, so it stays at the new position even when the result is false.
  transform()->SetPosition(position);
  if (!system_) return false;
  return system_->WarpAgent(*this);
}

}  // namespace engine
