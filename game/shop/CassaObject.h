#pragma once

#include <deque>
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Object.h"
#include "game/shop/MoneyPile.h"
#include "game/stations/MagazineObjects.h"

class Bouquet;
class DeskCustomer;
class Money;
class MoneyCollector;
class WorkerBehaviour;

// The cash desk, or with `wrapper` the wrapping desk. Customers join its queue at
// customerTarget; it serves them, in arrival order, only while the player or a worker is
// in its zone. The cash desk lays each payment as a pile of pickups that flies to the player.
class CassaObject : public MagazineObjects, public MoneyPile {
 public:
  static constexpr const char* kDefaultMoneySavekey = "MONEY_QUEUE_COUNT";

  engine::Ref<engine::Transform> customerTarget;
  engine::Ref<MoneyCollector> moneyCollector;
  bool wrapper = false;
  float customerServiceTime = 2;
  bool useBox = false;
  engine::Ref<Money> moneyPrefab;
  engine::Ref<engine::Transform> moneyInitPosition;
  glm::vec3 moneyDistanceOffset{0};
  glm::ivec2 dimension{2, 2};
  std::string moneySavekey = kDefaultMoneySavekey;
  engine::Ref<Bouquet> bouquetPrefab;
  engine::Ref<engine::Transform> bouquetInitPosition;
  bool collectingStarted = false;

  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
  void OnDisableEvent() override;
  engine::Transform* GetCustomerTarget() override;
  void OnPlayerEnter(PlayerController* controller) override;
  void OnPlayerExit(PlayerController* controller) override;

  // A customer arrived at customerTarget: it waits in the queue until served.
  void AddCustomerToQueue(DeskCustomer* customer);
  void OnWorkerEnter(WorkerBehaviour* worker);
  void OnWorkerExit(WorkerBehaviour* worker);
  void GetMoneyFromCustomer(DeskCustomer* customer);
  // One pickup onto the pile: from the customer's position when it still exists.
  void SpawnMoney(DeskCustomer* customer);
  void CollectMoneyFromCassa();
  void StartCollecting(engine::Transform* player) override;
  void StopCollecting() override;

  // Observation for reports and tests.
  int pileCount() const { return static_cast<int>(_moneyQueue.size()); }
  int queueLength() const { return static_cast<int>(_customersQueue.size()); }
  bool serving() const { return coroutineStarted; }
  bool casierOnPosition() const { return _casierOntherPosition; }
  int salesCount() const { return _salesCount; }
  long long moneyDropped() const { return _moneyDropped; }

  void Update() override;
  void OnApplicationQuit() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine SellingProcess();
  engine::Routine WrapProcess();
  engine::Routine CollectMoney(engine::Ref<engine::Transform> player);

  std::deque<engine::Ref<DeskCustomer>> _customersQueue;
  std::vector<engine::Ref<Money>> _moneyQueue;
  bool _exitTrigger = true;
  bool coroutineStarted = false;
  bool _casierOntherPosition = false;
  bool needcheck = false;
  engine::RoutineHandle moneyCollectingCoroutine;
  engine::Ref<engine::Transform> playerTransform;
  float _fillAmount = 0;
  int _moneyCount = 0;
  int _salesCount = 0;
  long long _moneyDropped = 0;
};
