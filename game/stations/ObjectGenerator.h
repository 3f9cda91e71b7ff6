#pragma once

#include <vector>

#include "engine/routine/Routine.h"
#include "engine/ui/Text.h"
#include "game/stations/MagazineObjects.h"

class WorkerBehaviour;

// A growing bed: slots that fill with items by themselves or when watered; whoever stands
// in the zone picks them up one per frame.
class ObjectGenerator : public MagazineObjects {
 public:
  engine::Ref<CollectableObject> objectToSpawn;
  float generationDelay = 1;
  bool automaticGrowing = false;
  engine::Ref<engine::Text> countText;
  bool isHoneyZone = false;
  engine::Ref<WorkerBehaviour> GlobalWorker;

  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
  void OnDisableEvent() override;
  void OnPlayerEnter(PlayerController* controller) override;
  void OnPlayerExit(PlayerController*) override;
  void OnWorkerEnter(WorkerBehaviour* worker);
  void OnWorkerExit(WorkerBehaviour*);
  void SetGlobalWorker(WorkerBehaviour* worker);
  void GrowEmptyObjects();
  int GetGrowdResourcesCount() const;
  bool HaveGrownResources() const { return GetGrowdResourcesCount() > 0; }
  int currentResourcesCount() const { return _currentResourcesCount; }
  // Item in a slot (nullptr when empty or before the bed is bought).
  CollectableObject* SlotItem(int index) const;

  void Update() override;
  void Serialize(engine::Archive& a) override;

 private:
  void SpawnObject(int index);
  void SpawnOnFirstEmpty();
  // Lowest slot that is occupied (or empty), or -1.
  int FirstSlot(bool occupied) const;
  void GiveResourceToCarrier();
  // The slot's item leaves the bed: the count drops and the label follows.
  void EmptySlot(int slot);
  void RefillSlot(int slot, CollectableObject* item);
  void RefreshLabel();
  engine::Routine AutomaticGrowingWithDelay();

  std::vector<engine::Ref<CollectableObject>> _spawnedObjectsList;
  engine::Ref<PlayerController> _playerController;
  engine::Ref<WorkerBehaviour> _workerBehaviour;
  engine::RoutineHandle GrowRoutine;
  int _currentResourcesCount = 0;
};
