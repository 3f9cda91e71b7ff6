#include "game/stations/WateringTapObject.h"

#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/tween/Tweens.h"
#include "game/stations/ObjectGenerator.h"
#include "game/stations/PompObject.h"

MEADOW_COMPONENT(WateringTapObject);
MEADOW_METHOD(WateringTapObject, RunWateringAudioSound);
MEADOW_METHOD(WateringTapObject, ResetIsEmptyState);

void WateringTapObject::Initialize(bool bought, bool canBuy, int moneyAdded,
                                   int currentObjectsCount) {
  const bool wasBought = _bought;
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  // The beds are set up when the tap becomes bought; setting up a bought tap again (its
  // step put up for sale once more) must not wipe what grows on them.
  if (!bought || wasBought) return;
  for (const auto& bed : flowers)
    if (bed) bed->Initialize(true, false, 0, 0);
}

void WateringTapObject::WateringFlowers(PompObject* pomp) {
  _pomp = pomp;
  IsEmpty = false;
  if (wateringFlowersFeedback) wateringFlowersFeedback->Play();
  _growth.Kill();
  _growth = engine::Tweens::DelayedCall(this, growingDelay, [this] { Grow(); }).SetRealtime();
}

void WateringTapObject::Grow() {
  for (const auto& bed : flowers)
    if (bed) bed->GrowEmptyObjects();
  // Without its effect nothing would ever make the tap ready again.
  if (!wateringFlowersFeedback) ResetIsEmptyState();
}

void WateringTapObject::RunWateringAudioSound() {
  if (_pomp) _pomp->PlaySound();
}

int WateringTapObject::GetFlowersCount() const {
  int count = 0;
  for (const auto& bed : flowers)
    if (bed) count += bed->GetGrowdResourcesCount();
  return count;
}

ObjectGenerator* WateringTapObject::GetGrowdFlower() const {
  for (const auto& bed : flowers)
    if (bed && bed->HaveGrownResources()) return bed.Get();
  return nullptr;
}

void WateringTapObject::SetGlobalWorker(WorkerBehaviour* worker) {
  for (const auto& bed : flowers)
    if (bed) bed->SetGlobalWorker(worker);
}

void WateringTapObject::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("wateringFlowersFeedback", wateringFlowersFeedback)("flowers", flowers)(
      "growingDelay", growingDelay)("IsEmpty", IsEmpty);
}
