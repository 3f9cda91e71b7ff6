/*
 * Declares a display case that stands between carriers and customers. Zone events start the
 * unloading routines, while GetCustomerTarget and GiveResource serve the other side. The public
 * fields are the authored set-up and pass through Serialize; the stock is private and is restored
 * from the count given to Initialize.
 */
#pragma once

#include <vector>

#include "engine/render/WorldLabel.h"
#include "engine/routine/Routine.h"
#include "game/stations/MagazineObjects.h"

class WorkerBehaviour;

// A display case of one good: unloads matching items from a carrier standing in its zone,
// one every putObjectOnVitrineSpeed seconds, and gives them to customers last-in first-out.
class ObjectVitrine : public MagazineObjects {
 public:
  // Passed to TakeFromCarrier as the good to take from a carrier's hands.
  ObjectSettings* objectToView = nullptr;
  engine::Ref<CollectableObject> objectToGenerate;
  engine::Ref<engine::WorldLabel> currentCountText;
  std::vector<engine::Ref<engine::Transform>> customerTargets;
  float putObjectOnVitrineSpeed = 0.1f;
  engine::Ref<WorkerBehaviour> globalWorker;

  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
  void OnDisableEvent() override;
  void OnPlayerEnter(PlayerController* controller) override;
  void OnPlayerExit(PlayerController* controller) override;
  ObjectSettings* GetObjectsSettings() override { return objectToView; }
  engine::Transform* GetCustomerTarget() override;
  CollectableObject* GiveResource() override;

  void OnWorkerEnter(WorkerBehaviour* worker);
  void OnWorkerExit(WorkerBehaviour* worker);
  void GetResourcesFromPlayer(PlayerController* controller);
  void GetResourcesFromWorker(WorkerBehaviour* worker);
  void SpawnInitialResources();

  int currentCount() const { return _currentCount; }
  int displayedCount() const { return static_cast<int>(_vitrineObjects.size()); }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine GetResourcesFromPlayerWithDelay(int resourcesCount,
                                                  engine::Ref<PlayerController> controller,
                                                  engine::Ref<WorkerBehaviour> worker);
  void RefreshLabel();
  void Report();
  void Compact();

  // True while globalWorker stands in the zone; GiveResource uses it to choose between restarting
  // the unloading and notifying the worker.
  bool workerEnterTrigger = false;
  engine::RoutineHandle gettingResourcesProcess;
  engine::RoutineHandle gettingResourcesFromWorker;
  // The number shown on the label and reported to Magazines; displayedCount reads the list
  // instead.
  int _currentCount = 0;
  // Index equals slot, and the last element is given away first.
  std::vector<engine::Ref<CollectableObject>> _vitrineObjects;
};
