#pragma once

#include <glm/glm.hpp>

#include "engine/base/Event.h"
#include "engine/nav/NavAgent.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/WorldLabel.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/ManagerType.h"

// The boost manager: walks in to its waiting spot with the boost's label over its head,
// reports the player walking into it, stands at its boost spot while the boost runs, then
// walks out and removes itself.
class Manager : public engine::Component {
 public:
  enum class ManagerState { GoToMagazine = 0, MakeBoost = 1, Despawn = 2 };

  engine::Event<> DespawnEvent;  // reached its exit
  engine::Event<> PressedEvent;  // the player walked into it
  engine::Ref<engine::Animator> animator;
  glm::vec3 makeBoostRotation{0};  // Euler degrees it turns to at the boost spot
  engine::Ref<engine::ParticleSystem> managerParticle;  // shown while it offers
  engine::Ref<engine::WorldLabel> infoLable;

  Utils::ManagerType Type() const { return _type; }
  ManagerState state() const { return _currentState; }
  engine::Transform* currentTarget() const { return _currentTarget.Get(); }

  void Initialize(Utils::ManagerType type, engine::Transform* baseTarget, engine::Transform* boost,
                  engine::Transform* despawn);
  void GoToMakeBoostState();
  void GoToDespawn();
  void FindTargetAndSendDestination();
  void SetTargetDestination(const glm::vec3& position);
  void StopMovement();
  void RunEventOnReachDestination();
  void MakeBoostAnimation();
  void Despawn();

  void OnTriggerEnter(engine::Collider& other) override;
  void Serialize(engine::Archive& a) override;

  static constexpr float kTurnTime = 0.5f;
  static constexpr float kRemoveDelay = 0.5f;

 private:
  engine::Routine CheckReachDestination();
  bool Arrived() const;

  Utils::ManagerType _type = Utils::ManagerType::DoubleCustomers;
  engine::Ref<engine::Transform> _currentTarget;
  engine::Ref<engine::NavAgent> _aiPath;
  ManagerState _currentState = ManagerState::GoToMagazine;
  engine::Ref<engine::Transform> _baseTarget, _boostTarget, _despawnTarget;
  engine::RoutineHandle _arrival;
  bool _despawned = false;
  int Movement = engine::Animator::StringToHash("Movement");
  int MakeBoost = engine::Animator::StringToHash("MakeBoost");
};
