/*
 * Takes a station from being offered to being bought, and back on a reset. Initialize applies a
 * state to the scene objects and events, Record passes it to the registry, and Settle does both
 * and then has progress checked. Buying, enabling and resetting go through Settle, while part
 * payments are only recorded. The slot and carrier helpers serve derived stations that show goods
 * at markers.
 */
#include "game/stations/MagazineObjects.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "game/shop/Magazines.h"
#include "game/player/PlayerController.h"
#include "game/shop/Progress.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/stations/PurchaserInfo.h"
#include "game/stations/ZoneTrigger.h"

MEADOW_COMPONENT(MagazineObjects);

void MagazineObjects::Initialize(bool bought, bool canBuy, int moneyAdded, int) {
  _bought = bought;
  // Bought wins if a caller passes true for both.
  _canBuy = canBuy && !bought;
  _addedMoney = moneyAdded;
  if (boughtGameObject) boughtGameObject->SetActive(bought);
  // Hidden first, so a station now bought or locked does not keep the purchase zone of its earlier
  // state.
  if (purchaserGameObject) purchaserGameObject->gameObject()->SetActive(false);
  if (_canBuy && purchaserGameObject) {
    purchaserGameObject->Initialize(price, _addedMoney);
    // Removed first so a repeated Initialize never subscribes twice.
    purchaserGameObject->BuyEvent.Remove(this, &MagazineObjects::OnBuy);
    // The pointer names a virtual method, so a derived station's own OnBuy is the one that runs.
    purchaserGameObject->BuyEvent.Add(this, &MagazineObjects::OnBuy);
    purchaserGameObject->BuyCancelationEvent.Remove(this, &MagazineObjects::OnBuyCanceled);
    purchaserGameObject->BuyCancelationEvent.Add(this, &MagazineObjects::OnBuyCanceled);
    purchaserGameObject->PaymentEvent.Remove(this, &MagazineObjects::OnPaid);
    purchaserGameObject->PaymentEvent.Add(this, &MagazineObjects::OnPaid);
  }
  if (_bought && trigger) {
    trigger->PlayerEnterEvent.Remove(this, &MagazineObjects::OnPlayerEnter);
    trigger->PlayerExitEvent.Remove(this, &MagazineObjects::OnPlayerExit);
    trigger->PlayerEnterEvent.Add(this, &MagazineObjects::OnPlayerEnter);
    trigger->PlayerExitEvent.Add(this, &MagazineObjects::OnPlayerExit);
  }
}

void MagazineObjects::Record(bool bought, bool canBuy, int moneyAdded, int count) {
  if (auto* registry = Magazines::Instance())
    registry->ActualizeMagazineData(this, bought, canBuy, moneyAdded, count);
}

// Clears the part payment and the count. Progress is checked last, when the station and the
// registry both hold the new state.
void MagazineObjects::Settle(bool bought, bool canBuy) {
  Initialize(bought, canBuy, 0, 0);
  Record(bought, canBuy, 0, 0);
  if (auto* progress = Progress::Instance()) progress->CheckProgress();
}

void MagazineObjects::OnBuy() {
  // Settle does not subscribe a bought station to its purchaser again, so this stays removed.
  if (purchaserGameObject) purchaserGameObject->BuyEvent.Remove(this, &MagazineObjects::OnBuy);
  Settle(true, false);
}

// Keeps the station for sale with the sum paid so far. After 40 of 100 the record holds 40, and an
// Initialize given that 40 passes it to the purchaser with the price.
void MagazineObjects::OnBuyCanceled(int moneyAdded) {
  _addedMoney = moneyAdded;
  Record(false, true, _addedMoney, 0);
}

// Recorded after each payment too, so the sum does not depend on a cancellation being reported.
void MagazineObjects::OnPaid(int moneyAdded) {
  OnBuyCanceled(moneyAdded);
}

void MagazineObjects::DisablePurchaser() {
  if (purchaserGameObject) purchaserGameObject->gameObject()->SetActive(false);
}

void MagazineObjects::EnableObject() {
  Settle(true, false);
}

void MagazineObjects::DeleteSaves(bool canBuy) {
  Settle(false, canBuy);
  // Initialize adds the player's trigger events for a bought station but does not remove them for
  // an unbought one, so the reset has to.
  UnsubscribePlayer();
  // A station that goes back on sale keeps the purchaser events Settle has just renewed.
  if (!canBuy && purchaserGameObject) {
    purchaserGameObject->BuyCancelationEvent.Remove(this, &MagazineObjects::OnBuyCanceled);
    purchaserGameObject->PaymentEvent.Remove(this, &MagazineObjects::OnPaid);
    purchaserGameObject->BuyEvent.Remove(this, &MagazineObjects::OnBuy);
  }
}

void MagazineObjects::ResetPositionsCollection() {
  // A list of the right size keeps its markers; any other is replaced by empty slots, none at all
  // for a negative count.
  if (static_cast<int>(objectsToSpawnPositions.size()) != objectsCount)
    objectsToSpawnPositions.assign(static_cast<size_t>(std::max(0, objectsCount)), {});
}

engine::Transform* MagazineObjects::SlotMarker(size_t slot) const {
  return slot < objectsToSpawnPositions.size() ? objectsToSpawnPositions[slot].Get() : nullptr;
}

CollectableObject* MagazineObjects::SpawnAtSlot(const CollectableObject& item, size_t slot) {
  engine::Transform* marker = SlotMarker(slot);
  // A slot without a marker falls back to the station's own position.
  const glm::vec3 at = marker ? marker->position() : transform()->position();
  engine::GameObject* copy = world().Instantiate(item.gameObject(), at, glm::quat(1, 0, 0, 0));
  return copy ? copy->GetComponent<CollectableObject>() : nullptr;
}

std::vector<engine::Ref<CollectableObject>> MagazineObjects::SpawnAtSlots(
    const CollectableObject* item, int count, engine::Transform* parent) {
  std::vector<engine::Ref<CollectableObject>> out;
  if (!item) return out;
  for (int i = 0; i < count; ++i) {
    CollectableObject* copy = SpawnAtSlot(*item, static_cast<size_t>(i));
    // A failed copy is skipped, so the result can be shorter than count and an index in it need
    // not match the slot.
    if (!copy) continue;
    out.emplace_back(copy);
    copy->transform()->SetParent(parent, true);
    copy->RotateToBaseValue();
  }
  return out;
}

// The player comes first if both carriers are given; with neither, the result is null.
CollectableObject* MagazineObjects::TakeFromCarrier(PlayerController* player,
                                                    WorkerBehaviour* worker,
                                                    const ObjectSettings* good) {
  if (player) return player->GiveResource(good);
  return worker ? worker->GiveResource(good) : nullptr;
}

void MagazineObjects::UnsubscribePlayer() {
  if (!trigger) return;
  trigger->PlayerEnterEvent.Remove(this, &MagazineObjects::OnPlayerEnter);
  trigger->PlayerExitEvent.Remove(this, &MagazineObjects::OnPlayerExit);
}

void MagazineObjects::UnsubscribeZone() {
  UnsubscribePlayer();
  if (purchaserGameObject) {
    purchaserGameObject->BuyCancelationEvent.Remove(this, &MagazineObjects::OnBuyCanceled);
    purchaserGameObject->PaymentEvent.Remove(this, &MagazineObjects::OnPaid);
  }
}

void MagazineObjects::OnDisable() {
  // The base events are removed before OnDisableEvent lets a derived station drop its own.
  UnsubscribeZone();
  OnDisableEvent();
}

// The bought state and part payment are not archived here, as they arrive through Initialize.
void MagazineObjects::Serialize(engine::Archive& a) {
  a("purchaserGameObject", purchaserGameObject)("boughtGameObject", boughtGameObject)(
      "trigger", trigger)("workerTarget", workerTarget)(
      "objectsToSpawnPositions", objectsToSpawnPositions)("price", price)("objectsCount",
                                                                          objectsCount);
}
