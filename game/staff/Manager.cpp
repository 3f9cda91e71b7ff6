/*
 * Moves one staff character through its visit as a small state machine. Initialize and the two
 * GoTo methods set the state, then FindTargetAndSendDestination picks that state's spot, starts
 * the walk and starts a routine that waits for arrival. On arrival the routine stops the walk, and
 * RunEventOnReachDestination acts on the state current at that moment: turn, play the boost
 * animation, or despawn. The state must therefore be set before the walk is started.
 */
#include "game/staff/Manager.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/routine/NextFrame.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/player/PlayerController.h"

MEADOW_COMPONENT(Manager);

void Manager::Initialize(Utils::ManagerType type, engine::Transform* baseTarget,
                         engine::Transform* boost, engine::Transform* despawn) {
  _aiPath = gameObject()->GetComponent<engine::NavAgent>();
  if (_aiPath) _aiPath->Warp(transform()->position());
  _type = type;
  _baseTarget = baseTarget;
  _boostTarget = boost;
  _despawnTarget = despawn;
  _currentState = ManagerState::GoToMagazine;
  // The enum value doubles as the icon index, so a type of value 1 reads "<sprite=1> x2"; the "x2"
  // is fixed text.
  if (infoLable) infoLable->text = "<sprite=" + std::to_string(static_cast<int>(type)) + "> x2";
  FindTargetAndSendDestination();
}

void Manager::GoToMakeBoostState() {
  if (managerParticle) managerParticle->gameObject()->SetActive(false);
  _currentState = ManagerState::MakeBoost;
  FindTargetAndSendDestination();
}

void Manager::GoToDespawn() {
  _currentState = ManagerState::Despawn;
  FindTargetAndSendDestination();
}

void Manager::FindTargetAndSendDestination() {
  engine::Transform* target = nullptr;
  switch (_currentState) {
    case ManagerState::GoToMagazine:
      target = _baseTarget.Get();
      break;
    case ManagerState::MakeBoost:
      target = _boostTarget.Get();
      break;
    case ManagerState::Despawn:
      target = _despawnTarget.Get();
      break;
  }
  _currentTarget = target;
  // A missing spot leaves the manager where it stands, and arriving there still moves the
  // cycle on (a manager without an exit is removed where it is).
  SetTargetDestination(target ? target->position() : transform()->position());
}

void Manager::SetTargetDestination(const glm::vec3& position) {
  engine::Tweens::Kill(transform());  // a turn still running would fight the walk's heading
  if (_aiPath) {
    _aiPath->ClearPath();
    // StopMovement switched movement off at the last arrival, so it has to be turned on again for
    // the new walk.
    _aiPath->SetCanMove(true);
  }
  if (animator) animator->SetBool(Movement, true);
  if (_aiPath) _aiPath->SetDestination(position);
  // The walk to an earlier spot is over: its arrival must not act for this one.
  _arrival.Stop();
  _arrival = engine::StartRoutine(this, CheckReachDestination());
}

// A path still being computed does not count as arrival, even if the agent reports the end of its
// path. Without an agent this is true at once, and the state's action follows with no walk.
bool Manager::Arrived() const {
  if (!_aiPath) return true;
  return _aiPath->reachedEndOfPath() && !_aiPath->pathPending();
}

engine::Routine Manager::CheckReachDestination() {
  while (!Arrived()) co_await engine::NextFrame{};
  // Stopping comes first because it clears the MakeBoost flag, which the arrival action may then
  // raise.
  StopMovement();
  RunEventOnReachDestination();
}

void Manager::StopMovement() {
  if (_aiPath) {
    _aiPath->ClearPath();
    _aiPath->SetCanMove(false);
  }
  if (animator) {
    animator->SetBool(Movement, false);
    animator->SetBool(MakeBoost, false);
  }
}

void Manager::RunEventOnReachDestination() {
  switch (_currentState) {
    case ManagerState::GoToMagazine:
      engine::Tweens::Rotate(transform(), {0, 180, 0}, kTurnTime);
      break;
    case ManagerState::MakeBoost:
      MakeBoostAnimation();
      break;
    case ManagerState::Despawn:
      Despawn();
      break;
  }
}

void Manager::MakeBoostAnimation() {
  if (animator) animator->SetBool(MakeBoost, true);
  engine::Tweens::Rotate(transform(), makeBoostRotation, kTurnTime);
}

void Manager::Despawn() {
  // The guard lets DespawnEvent fire once, however often this is called. Listeners run while the
  // object still exists; its removal is set for kRemoveDelay later.
  if (_despawned) return;
  _despawned = true;
  DespawnEvent.Invoke();
  world().Destroy(gameObject(), kRemoveDelay);
}

void Manager::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->GetComponent<PlayerController>()) return;
  engine::Log::Info("ENTER!");
  PressedEvent.Invoke();
}

void Manager::Serialize(engine::Archive& a) {
  a("animator", animator)("makeBoostRotation", makeBoostRotation)(
      "managerParticle", managerParticle)("infoLable", infoLable);
}
