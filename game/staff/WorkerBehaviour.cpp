#include "game/staff/WorkerBehaviour.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/CharacterData.h"

MEADOW_COMPONENT(WorkerBehaviour);

CharacterData* WorkerBehaviour::Data() {
  if (!_data) _data = gameObject()->GetComponent<CharacterData>();
  return _data.Get();
}

bool WorkerBehaviour::CanTake() const {
  return objectsHolder && !objectsHolder->HandsIsFull();
}

int WorkerBehaviour::ObjectsCountInHand() const {
  return objectsHolder ? objectsHolder->ObjectsCountInHand() : 0;
}

void WorkerBehaviour::SetHolding(bool holding) {
  if (workerAnimator) workerAnimator->SetBool(Holder, holding);
}

bool WorkerBehaviour::TakeResource(CollectableObject* item, const glm::vec3& localScale) {
  const bool taken = objectsHolder && objectsHolder->AddToList(item, localScale);
  if (taken) SetHolding(true);
  FindWorkerTarget();
  return taken;
}

CollectableObject* WorkerBehaviour::GiveResource(const ObjectSettings* resource) {
  if (!objectsHolder) return nullptr;
  CollectableObject* item = objectsHolder->RemoveFromList(resource);
  if (objectsHolder->HandsIsEmpty()) {
    SetHolding(false);
    FindWorkerTarget();
  }
  return item;
}

void WorkerBehaviour::VitrineIsFull() {
  if (workerType == Utils::WorkerType::CottonFiller) return;
  _workerState = objectsHolder && objectsHolder->HandsIsFull() ? Utils::WorkerState::Waiting
                                                               : Utils::WorkerState::CollectObject;
  FindWorkerTarget();
}

void WorkerBehaviour::VitrineIsEmpty() {
  if (_workerState != Utils::WorkerState::Waiting) return;
  _workerState = Utils::WorkerState::FillVitrine;
  FindWorkerTarget();
}

void WorkerBehaviour::FindNextTarget() {
  if (workerType == Utils::WorkerType::Casier || workerType == Utils::WorkerType::Wrapper) return;
  FindWorkerTarget();
}

void WorkerBehaviour::FindNextTargetFiller() {
  _workerState = Utils::WorkerState::CollectObject;
  FindWorkerTarget();
}

void WorkerBehaviour::OnWaterringComplete() {
  _workerState = Utils::WorkerState::CollectObject;
  FindWorkerTarget();
}

void WorkerBehaviour::Serialize(engine::Archive& a) {
  a("workerType", workerType)("workerAnimator", workerAnimator)("objectsHolder", objectsHolder)(
      "resourceToTarget", resourceToTarget);
}
