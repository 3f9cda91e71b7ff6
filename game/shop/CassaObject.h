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
  // A stored pile beyond this is a damaged save, not money earned.
  static constexpr int kMaxRestoredPile = 10000;
  // Seconds between pickups leaving the pile (shorter for very large piles).
  static constexpr float kCollectStep = 0.05f;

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

  // The value of an order in wallet units, before any boost.
  static int OrderValue(const DeskCustomer& customer);
  // Where the n-th pickup of the pile lies.
  glm::vec3 PileSlot(int n) const;

  // Observation for reports and tests. The pile counts the pickups still lying on it.
  int pileCount();
  int queueLength() const { return static_cast<int>(_customersQueue.size()); }
  bool serving() const { return coroutineStarted; }
  bool casierOnPosition() const { return _casierOntherPosition; }
  int salesCount() const { return _salesCount; }
  long long moneyDropped() const { return _moneyDropped; }

  void Update() override;
  void LateUpdate() override;
  void OnApplicationQuit() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine SellingProcess();
  engine::Routine WrapProcess();
  engine::Routine CollectMoney(engine::Ref<engine::Transform> player);
  // The first customer still in the scene, taken off the queue; nullptr when none is left.
  DeskCustomer* NextCustomer();
  Money* Spawn(DeskCustomer* customer);
  Bouquet* MakeBouquet();
  void Compact();
  void StorePile();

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
  int _workersInZone = 0;
  bool _pileRestored = false;
  int _savedCount = 0;
  int _salesCount = 0;
  long long _moneyDropped = 0;
};
