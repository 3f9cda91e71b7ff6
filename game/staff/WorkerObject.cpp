/*
 * Starts a worker once its post is bought. Buying runs through the base class back into
 * Initialize, which gives the worker its manager.
 */
#include "game/staff/WorkerObject.h"

#include "engine/serialize/Archive.h"
#include "game/shop/MagazineManager.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(WorkerObject);

void WorkerObject::Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  IsWorker = true;
  if (bought && worker) {
    worker->Initialize(magazineManager.Get());
    if (worker->workerType == Utils::WorkerType::Casier)
      if (Tutorial* tutorial = Tutorial::Instance()) tutorial->cassierIsBought = true;
  }
  // Comes after the base Initialize, which sets the purchaser up whenever the post can be bought.
  DisablePurchaser();  // hired from the upgrades window only
}

void WorkerObject::OnBuy() {
  // Without this check a second purchase would run Initialize again and restart the worker.
  if (_bought) return;
  MagazineObjects::OnBuy();
  if (onBuyParticle) onBuyParticle->Play();
}

CharacterData* WorkerObject::GetData() {
  return worker ? worker->Data() : nullptr;
}

void WorkerObject::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("worker", worker)("onBuyParticle", onBuyParticle)("magazineManager", magazineManager);
}
