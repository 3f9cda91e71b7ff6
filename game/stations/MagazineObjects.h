#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/CollectableObject.h"
#include "game/stations/ZoneTrigger.h"

class PlayerController;
class PurchaserInfo;
class WorkerBehaviour;

// Base of every station: locked, then for sale (its purchase zone drains the wallet), then
// bought (its body shows and its zone reacts to the player). The registry saves the state.
class MagazineObjects : public engine::Component {
 public:
  engine::Ref<PurchaserInfo> purchaserGameObject;
  engine::Ref<engine::GameObject> boughtGameObject;
  engine::Ref<ZoneTrigger> trigger;
  engine::Ref<engine::Transform> workerTarget;
  std::vector<engine::Ref<engine::Transform>> objectsToSpawnPositions;
  int price = 0;
  int objectsCount = 1;
  // Role flags, set by each kind in Initialize; true only for a bought station of that role.
  bool IsAvailableVitrine = false;
  bool IsCassa = false;
  bool IsWrapper = false;
  bool IsHoneyZone = false;
  bool IsExportMachine = false;
  bool IsWorker = false;
  bool IsTeddyMachine = false;
  bool IsChocolateMachine = false;
  bool IsPerfumeMachine = false;

  virtual void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount);
  virtual ObjectSettings* GetObjectsSettings() { return nullptr; }
  virtual engine::Transform* GetCustomerTarget() { return nullptr; }
  virtual CollectableObject* GiveResource() { return nullptr; }
  virtual void OnDisableEvent() {}
  virtual void OnPlayerEnter(PlayerController*) {}
  virtual void OnPlayerExit(PlayerController*) {}
  virtual void OnBuy();

  bool IsBought() const { return _bought; }
  bool CanBuy() const { return _canBuy; }
  int addedMoney() const { return _addedMoney; }
  void OnBuyCanceled(int moneyAdded);
  // Every unit paid into the zone is recorded at once, as the wallet stores its side.
  void OnPaid(int moneyAdded);
  void DisablePurchaser();
  void EnableObject();
  void DeleteSaves(bool canBuy);
  void ResetPositionsCollection();
  // The marker of a slot, or nullptr when that slot has none.
  engine::Transform* SlotMarker(size_t slot) const;
  // A copy of `item` at the slot's marker (the station itself without one), unrotated and
  // not yet parented; nullptr when the copy carries no item.
  CollectableObject* SpawnAtSlot(const CollectableObject& item, size_t slot);
  // Copies of `item` on the first `count` slots, under `parent`, turned as they lie in a
  // slot: a saved item count made visible again.
  std::vector<engine::Ref<CollectableObject>> SpawnAtSlots(const CollectableObject* item, int count,
                                                           engine::Transform* parent);
  // One item of `good` from the player when given, else from the worker; nullptr when the
  // carrier has none.
  static CollectableObject* TakeFromCarrier(PlayerController* player, WorkerBehaviour* worker,
                                            const ObjectSettings* good);

  void OnDisable() override;
  void Serialize(engine::Archive& a) override;

 protected:
  // Subscribes a kind's OnWorkerEnter / OnWorkerExit to the zone; a repeated Initialize
  // never subscribes twice.
  template <class T>
  void SubscribeWorkers(T* self) {
    UnsubscribeWorkers(self);
    if (!trigger) return;
    trigger->WorkerEnterEvent.Add(self, &T::OnWorkerEnter);
    trigger->WorkerExitEvent.Add(self, &T::OnWorkerExit);
  }
  template <class T>
  void UnsubscribeWorkers(T* self) {
    if (!trigger) return;
    trigger->WorkerEnterEvent.Remove(self, &T::OnWorkerEnter);
    trigger->WorkerExitEvent.Remove(self, &T::OnWorkerExit);
  }

  bool _bought = false;
  bool _canBuy = false;
  int _addedMoney = 0;

 private:
  void Record(bool bought, bool canBuy, int moneyAdded, int count);
  // Sets up, records and re-checks progress: the end of a purchase or a maintenance reset.
  void Settle(bool bought, bool canBuy);
  void UnsubscribePlayer();
  void UnsubscribeZone();
};
