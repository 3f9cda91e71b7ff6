#pragma once

#include "engine/nav/NavAgent.h"
#include "engine/render/Animator.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/core/CollectableObject.h"
#include "game/core/WorkerType.h"

class CharacterData;
class ExportMachineObject;
class MagazineManager;
class ObjectCreatorMachine;
class ObjectGenerator;
class ObjectsHolder;
class PompObject;

// A hired character that does one job of the player's for ever. It chooses a target, walks
// there on its agent, and then waits for the stations to call it: every hand-over, every
// "full", "room again" or "watered" makes it choose again. Until its post is hired it
// ignores every call.
class WorkerBehaviour : public engine::Component {
 public:
  // Seconds between two looks for a target when none could be found.
  static constexpr float kRetryDelay = 1.0f;

  Utils::WorkerType workerType = Utils::WorkerType::Casier;
  engine::Ref<engine::Animator> workerAnimator;
  glm::vec3 onTargetRotation{0};
  engine::Ref<ObjectsHolder> objectsHolder;
  engine::Ref<PompObject> pomp;
  engine::Ref<engine::Transform> waitingPosition;
  ObjectSettings* resourceToTarget = nullptr;
  engine::Ref<engine::Transform> currentTarget;

  // Set-up by the worker's post when it is hired (or found hired at start).
  void Initialize(MagazineManager* magazineManager);

  CharacterData* Data();
  bool CanTake() const;
  bool CheckBeforeTakeResource(const ObjectSettings* settings) const {
    return resourceToTarget == nullptr || settings == resourceToTarget;
  }
  bool TakeResource(CollectableObject* item, const glm::vec3& localScale);
  CollectableObject* GiveResource(const ObjectSettings* resource);
  int ObjectsCountInHand() const;
  bool MatchType(Utils::WorkerType type) const { return type == workerType; }

  // Station notifications. Each makes the worker choose its next target.
  void VitrineIsFull();
  void VitrineIsEmpty();
  void FindNextTarget();
  // The export machine is full: back to collecting.
  void FindNextTargetFiller();
  // The pump has watered enough: stop watering and go collecting.
  void OnWaterringComplete();
  // The creator machine this worker collects from has made everything it was given.
  void MachineIsDry();

  Utils::WorkerState state() const { return _workerState; }
  bool hired() const { return _hired; }
  // No station to go to was found: the worker stands at its post and looks again.
  bool waitingForTarget() const { return _waitingForTarget; }
  // Run totals: items taken in, items handed over, walks ended.
  long long pickups() const { return _pickups; }
  long long deliveries() const { return _deliveries; }
  long long arrivals() const { return _arrivals; }

  void Serialize(engine::Archive& a) override;

 private:
  void FindWorkerTarget();
  void FindPlacerTarget();
  void FindFillerTarget();
  void GoToCollectionPoint();
  // A machine filler holding goods that its machine will add nothing to for now, with room
  // for them on their vitrine: it should bring them rather than wait.
  bool DeliverWhatItHolds();
  // The worker target of the first available vitrine for the bottom carried good.
  engine::Transform* VitrineForCarried() const;
  ObjectCreatorMachine* CreatorMachine();
  ExportMachineObject* ExportMachine();
  ObjectGenerator* HoneyZone();
  bool Arrived() const;
  void SetTargetDestination(const glm::vec3& position);
  void StopMovement();
  void RunEventOnReachDestination();
  engine::Routine CheckReachDestination();
  // Where the worker stands while it has nowhere to go.
  glm::vec3 PostPosition() const;
  void WaitForTarget();
  engine::Routine RetryTarget();
  void SetHolding(bool holding);
  void SetState(Utils::WorkerState s) { _workerState = s; }

  int Movement = engine::Animator::StringToHash("Movement");
  int Holder = engine::Animator::StringToHash("ObjectsInHands");
  engine::Ref<engine::NavAgent> _aiPath;
  engine::Ref<CharacterData> _data;
  Utils::WorkerState _workerState = Utils::WorkerState::FillVitrine;
  engine::Ref<ObjectGenerator> _honeyZone;
  engine::Ref<ExportMachineObject> _exportMachine;
  engine::Ref<ObjectCreatorMachine> _objectCreatorMachine;
  engine::Ref<MagazineManager> _manager;

  bool _hired = false;
  bool _waitingForTarget = false;
  glm::vec3 _post{0};
  engine::RoutineHandle _arrivalCheck;
  engine::RoutineHandle _retry;
  engine::Tween _turn;
  long long _pickups = 0;
  long long _deliveries = 0;
  long long _arrivals = 0;
};
