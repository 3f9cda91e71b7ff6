#pragma once

#include <vector>

#include "engine/render/WorldLabel.h"
#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/stations/MagazineObjects.h"

class WorkerBehaviour;

// A machine that turns one input item into one product (cotton into a teddy, say), one at
// a time, pulsing while it works. Carriers unload inputs in its main zone into a queue of
// objectsCount; products wait on objectsCount output slots until a carrier standing in
// the product zone takes them, one per frame.
class ObjectCreatorMachine : public MagazineObjects {
 public:
  engine::Ref<engine::Transform> workerExitTarget;
  ObjectSettings* objectToView = nullptr;
  engine::Ref<CollectableObject> generatedObjectPrefab;
  engine::Ref<ZoneTrigger> exitProductZoneTrigger;
  engine::Ref<engine::WorldLabel> currentCountText;
  float putObjectOnVitrineSpeed = 0.2f;
  float objectMakeDelay = 0.5f;
  engine::Ref<engine::Transform> objectMakePosition;
  std::vector<engine::Ref<engine::Transform>> objectPositions;
  bool teddyMachine = false;
  bool chocolateMachine = false;
  bool perfumeMachine = false;
  engine::Ref<WorkerBehaviour> globalWorker;

  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
  void OnDisableEvent() override;
  void OnPlayerEnter(PlayerController* controller) override;
  void OnPlayerExit(PlayerController* controller) override;
  ObjectSettings* GetObjectsSettings() override { return objectToView; }

  void OnWorkerEnter(WorkerBehaviour* worker);
  void OnWorkerExit(WorkerBehaviour* worker);
  void GetResourcesFromPlayer(PlayerController* controller);
  void StopCollectingResourcesFromPlayer();
  void StopCollectingResourcesFromWorker();
  void OnPlayerEnterExitTrigger(PlayerController* controller);
  void OnPlayerExitExitTrigger(PlayerController* controller);
  void OnWorkerEnterExitTrigger(WorkerBehaviour* worker);
  void OnWorkerExitExitTrigger(WorkerBehaviour* worker);
  void MakeObject();
  void ScaleAnimation();
  // Starts a production cycle unless one runs.
  void StartProduction();
  // Hands the newest product to the carrier in the product zone (the worker first). The
  // station's own GiveResource, for customers, stays the base one: machines sell nothing.
  void GiveProduct();

  int currentCount() const { return currentCount_; }
  int inputCount() const { return static_cast<int>(_inputObjects.size()); }
  int productCount() const { return static_cast<int>(_generatedObjects.size()); }
  bool producing() const { return processTarted; }
  // Nothing queued, nothing made waiting, no cycle running: it makes nothing until fed.
  bool dry() const;
  long long productsMade() const { return _productsMade; }

  void Update() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine GetResourcesFromPlayerWithDelay(int resourcesCount,
                                                  engine::Ref<PlayerController> controller,
                                                  engine::Ref<WorkerBehaviour> worker);
  void InstantiateObject(engine::Ref<CollectableObject> inputObject);
  // Starts (again) unloading the machine's worker standing in the input zone.
  void UnloadWorker(WorkerBehaviour* worker);
  void RefreshLabel();
  void SubscribeProductZone(bool subscribe);

  std::vector<engine::Ref<CollectableObject>> _inputObjects;
  std::vector<engine::Ref<CollectableObject>> _generatedObjects;
  engine::RoutineHandle gettingResourcesProcess;
  engine::RoutineHandle gettingResourcesFromWorker;
  bool processTarted = false;
  glm::vec3 initialScale{1};
  engine::Ref<PlayerController> _playerController;
  engine::Ref<WorkerBehaviour> _workerBehaviour;
  bool _workerInInput = false;  // the machine's worker stands in the input zone
  int currentCount_ = 0;
  engine::Tween _pulse;
  long long _productsMade = 0;
};
