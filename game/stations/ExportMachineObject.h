#pragma once

#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/tween/Tween.h"
#include "game/shop/MoneyPile.h"
#include "game/stations/MagazineObjects.h"

class Money;
class MoneyCollector;
class WorkerBehaviour;

// Ships one good away in bulk: carriers load it onto a transporter; a full load travels
// to a far point, turns into money (one pickup per item, worth the good's cost) and comes
// back, and the money is laid out in a grid for the player to collect in the collector
// zone. The loaded count and the pile are stored by the end of the frame they change in,
// so a restart reloads the transporter (a full one sets off again) and keeps the pile.
class ExportMachineObject : public MagazineObjects, public MoneyPile {
 public:
  static constexpr const char* kDefaultMoneySavekey = "EXPORT_MONEY_COUNT";

  ObjectSettings* objectToView = nullptr;
  engine::Ref<CollectableObject> objectToGenerate;
  engine::Ref<Money> moneyObject;
  float exportProcessDuration = 20;
  engine::Ref<engine::Transform> positionToMove;
  engine::Ref<engine::GameObject> objectToMove;
  engine::Ref<MoneyCollector> moneyCollector;
  engine::Ref<engine::Transform> moneyInitPosition;
  glm::vec3 moneyDistanceOffset{0};
  glm::ivec2 dimension{2, 2};
  // Where the pile's count is stored; each export machine of a scene needs its own.
  std::string moneySavekey = kDefaultMoneySavekey;
  bool collectingStarted = false;

  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
  void OnDisableEvent() override;
  void OnPlayerEnter(PlayerController* controller) override;

  void OnWorkerEnter(WorkerBehaviour* worker);
  void OnWorkerExit(WorkerBehaviour* worker);
  void GetResourcesFromPlayer(PlayerController* controller, WorkerBehaviour* worker);
  void SpawnInitialResources();
  void SpawnMoney();
  void SortMoney();
  void StartCollecting(engine::Transform* player) override;
  void StopCollecting() override;

  int currentCount() const { return _currentCount; }
  int cargoCount() const { return static_cast<int>(_vitrineObjects.size()); }
  int pileCount() const { return static_cast<int>(_moneyList.size()); }
  bool travelling() const { return _exportProcessIsRunned; }
  long long itemsExported() const { return _itemsExported; }
  long long moneyCreated() const { return _moneyCreated; }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine RunExportProcess();
  engine::Routine CollectMoney(engine::Ref<engine::Transform> player);
  engine::Routine WorkerCheck(engine::Ref<WorkerBehaviour> worker);
  void StartTrip();
  Money* NewMoney(const glm::vec3& at);
  void RestorePile();
  void StorePile();
  void StoreCount();
  int Cost() const;

  std::vector<engine::Ref<CollectableObject>> _vitrineObjects;
  std::vector<engine::Ref<Money>> _moneyList;
  int _currentCount = 0;
  bool _exportProcessIsRunned = false;
  bool _pileRestored = false;
  glm::vec3 _initialPosition{0};
  engine::RoutineHandle moneyCollectingCoroutine;
  engine::RoutineHandle workerCheckCoroutine;
  engine::Tween _trip;
  long long _itemsExported = 0;
  long long _moneyCreated = 0;
};
