#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

class NavSystem;

// How far the computed path goes: to the destination, only toward it (the destination is
// off the navmesh or cannot be reached), or nowhere (no destination, not computed yet, no
// navmesh).
enum class NavPathStatus { None, Partial, Complete };

// Walks its object over the scene's navmesh to a destination, avoiding other agents.
// Paths are computed at the next crowd update after SetDestination (pathPending until
// then). A destination that cannot be reached leads to the nearest reachable point.
//
// Arrival: the agent comes to rest and reports the end of its path (reachedEndOfPath)
// - when it is within stoppingDistance (at least 0.1) of the end of its path, or
// - when it touches an agent at rest (arrived, may-move off, or without a destination)
//   that is nearer to that end and either stands on it or is itself at rest there, or
// - when, within a body width of the end, it touches another agent walking to that end.
// So agents sent to one point settle around it, each one against those that came before,
// and all report the end of their path. "Touches" allows a gap of 0.15 m, 0.5 m once the
// agent has made no headway for a second. Agents at rest elsewhere (a held agent blocking
// an aisle) do not count: a blocked agent keeps pushing and re-planning. At rest the agent stays
// reported as arrived until it is pushed more than half a metre from where it stopped; it then
// walks back. Setting the same destination again, even right after ClearPath, keeps an agent at
// rest as it is.
class NavAgent : public Component {
 public:
  // Authored.
  float speed = 3.5f;           // maximum speed, units per second
  float acceleration = 8.0f;    // units per second squared
  float angularSpeed = 720.0f;  // degrees per second when turning toward the walk
  float stoppingDistance = 0.0f;
  float radius = 0.35f;
  float height = 1.8f;

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

  void SetDestination(const glm::vec3& target);
  const glm::vec3& destination() const { return destination_; }
  // When false the agent stops where it stands at once and keeps its path for later. It
  // stands like a post: walkers go round it and cannot shove it.
  void SetCanMove(bool canMove);
  bool canMove() const { return canMove_; }
  // Forgets the destination and the path; the agent comes to a halt.
  void ClearPath();
  void ResetPath() { ClearPath(); }
  void SetMaxSpeed(float maxSpeed);
  float maxSpeed() const { return speed; }

  // Arrived by the rule above, with nothing pending. False with no destination or after
  // ClearPath.
  bool reachedEndOfPath() const;
  bool pathPending() const;
  NavPathStatus pathStatus() const;
  // A computed path to follow (or already followed to its end).
  bool hasPath() const;
  // Along the path to its end (from where an agent at rest in a crowd stopped, too);
  // infinite while there is no computed path.
  float remainingDistance() const;
  // The end of the computed path: the destination, or the nearest reachable point to it.
  glm::vec3 pathEnd() const { return pathEnd_; }
  glm::vec3 velocity() const;
  // Moves the agent at once (to the nearest navmesh point); the path is planned again
  // from there. False when the point is off the navmesh (the object still moves).
  bool Warp(const glm::vec3& position);
  bool onNavMesh() const { return crowdIndex_ >= 0; }

 private:
  friend class NavSystem;
  static constexpr float kArriveDistance = 0.1f;
  static constexpr float kRestSlack = 0.5f;  // pushed farther from the rest spot: walk back
  static constexpr float kSameDestination = 1e-3f;

  NavSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  size_t slot_ = 0;
  bool hasDestination_ = false;
  bool requestPending_ = false;  // set, not yet handed to the crowd
  bool resting_ = false;         // arrived: crowd target released, standing at restAt_
  bool canMove_ = true;
  bool warned_ = false;
  bool walkStraight_ = false;  // avoidance off: near the end, or blocked
  NavPathStatus status_ = NavPathStatus::None;
  glm::vec3 destination_{0};
  glm::vec3 pathEnd_{0};
  glm::vec3 restAt_{0};
  glm::vec3 written_{0};  // where we last put the transform; other moves are warps
  float bestRemaining_ = 0;
  float stuckTime_ = 0;
  float pushTime_ = 0;  // left of walking without avoidance after being blocked
};

}  // namespace engine
