#pragma once

#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "game/core/CollectableObject.h"
#include "game/core/WorkerType.h"

class CharacterData;
class ObjectsHolder;

// A hired character that carries goods between stations. This holds the carrier side that
// stations talk to; choosing and walking to targets comes with the staff's own behaviour.
class WorkerBehaviour : public engine::Component {
 public:
  Utils::WorkerType workerType = Utils::WorkerType::Casier;
  engine::Ref<engine::Animator> workerAnimator;
  engine::Ref<ObjectsHolder> objectsHolder;
  ObjectSettings* resourceToTarget = nullptr;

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

  Utils::WorkerState state() const { return _workerState; }
  void Serialize(engine::Archive& a) override;

 private:
  void FindWorkerTarget() {}  // target choice arrives with the workers' routes
  void SetHolding(bool holding);

  engine::Ref<CharacterData> _data;
  Utils::WorkerState _workerState = Utils::WorkerState::FillVitrine;
  int Holder = engine::Animator::StringToHash("ObjectsInHands");
};
