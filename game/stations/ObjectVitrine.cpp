/*
 * Moves goods into a display case and out again. A player or worker entering the zone starts a
 * timed loop that takes items from its hands, and GiveResource hands out the newest item. Both
 * directions change the item list and _currentCount, then refresh the label and report the new
 * count to Magazines. The player and the worker have separate routine handles, but their loops
 * fill the same list. Initialize restores the stock and calls SubscribeWorkers; OnDisableEvent
 * undoes that subscription.
 */
#include "game/stations/ObjectVitrine.h"

#include <algorithm>
#include <string>

#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/core/FillText.h"
#include "game/player/PlayerController.h"
#include "game/shop/GoodsLedger.h"
#include "game/shop/Magazines.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/stations/ZoneTrigger.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(ObjectVitrine);

void ObjectVitrine::RefreshLabel() {
  if (currentCountText)
    currentCountText->text = "<sprite=0>" + Utils::FillText(_currentCount, objectsCount);
}

void ObjectVitrine::Report() {
  if (auto* registry = Magazines::Instance())
    registry->ActualizeMagazineData(this, true, false, 0, _currentCount);
}

void ObjectVitrine::Compact() {
  // An item destroyed by someone else no longer holds a slot.
  std::erase_if(_vitrineObjects, [](const engine::Ref<CollectableObject>& o) { return !o; });
}

// The inner max keeps the upper bound of std::clamp from falling below the lower one, which would
// be undefined behaviour. With 12 slots, a stored 15 becomes 12 and a stored -1 becomes 0.
void ObjectVitrine::Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  // A stored count beyond the slots (a damaged save) never overfills the case.
  _currentCount = std::clamp(currentObjectsCount, 0, std::max(0, objectsCount));
  IsAvailableVitrine = bought;
  RefreshLabel();
  Compact();
  // Only an empty case is stocked, so a repeated set-up does not add a second batch to items still
  // on show.
  if (_vitrineObjects.empty()) SpawnInitialResources();
  // Stock spawned just above is destroyed again when the case is not bought. Counting it as
  // discarded offsets what SpawnInitialResources added to restored.
  if (!bought) {
    for (auto& item : _vitrineObjects)
      if (item) {
        world().Destroy(item->gameObject());
        ++GoodsLedger::Of(world()).discarded;
      }
    _vitrineObjects.clear();
  }
  gettingResourcesProcess.Stop();
  gettingResourcesProcess = {};
  SubscribeWorkers(this);
}

void ObjectVitrine::OnDisableEvent() {
  UnsubscribeWorkers(this);
}

void ObjectVitrine::OnPlayerEnter(PlayerController* controller) {
  GetResourcesFromPlayer(controller);
}

void ObjectVitrine::OnPlayerExit(PlayerController*) {
  gettingResourcesProcess.Stop();
  gettingResourcesProcess = {};
}

engine::Transform* ObjectVitrine::GetCustomerTarget() {
  if (customerTargets.empty()) return nullptr;
  // Relies on the integer Range leaving out its upper bound: with three targets the index must be
  // 0, 1 or 2.
  return customerTargets[static_cast<size_t>(
                             engine::Random::Range(0, static_cast<int>(customerTargets.size())))]
      .Get();
}

void ObjectVitrine::OnWorkerEnter(WorkerBehaviour* worker) {
  // The case serves a single worker. If none is set, the first one to enter is adopted, and others
  // are then ignored on entry and exit.
  if (!globalWorker) globalWorker = worker;
  if (globalWorker.Get() != worker) return;
  workerEnterTrigger = true;
  GetResourcesFromWorker(worker);
}

void ObjectVitrine::OnWorkerExit(WorkerBehaviour* worker) {
  if (globalWorker.Get() != worker) return;
  gettingResourcesFromWorker.Stop();
  gettingResourcesFromWorker = {};
  workerEnterTrigger = false;
}

void ObjectVitrine::GetResourcesFromPlayer(PlayerController* controller) {
  // Stopping the old loop first keeps a re-entry from running two player loops at once.
  gettingResourcesProcess.Stop();
  if (!controller) return;
  gettingResourcesProcess = engine::StartRoutine(
      this, GetResourcesFromPlayerWithDelay(controller->ObjectsCountInHand(), controller, nullptr));
}

void ObjectVitrine::GetResourcesFromWorker(WorkerBehaviour* worker) {
  gettingResourcesFromWorker.Stop();
  if (!worker) return;
  gettingResourcesFromWorker = engine::StartRoutine(
      this, GetResourcesFromPlayerWithDelay(worker->ObjectsCountInHand(), nullptr, worker));
}

engine::Routine ObjectVitrine::GetResourcesFromPlayerWithDelay(
    int resourcesCount, engine::Ref<PlayerController> controller,
    engine::Ref<WorkerBehaviour> worker) {
  // Decided before the first wait, so a player destroyed while the loop sleeps does not turn this
  // into a worker's run.
  const bool forPlayer = controller != nullptr;
  for (int i = 0; i < resourcesCount; ++i) {
    co_await engine::WaitForSeconds{putObjectOnVitrineSpeed};
    Compact();
    // Checked after every wait because the other carrier's loop may have added items meanwhile. No
    // co_await stands between this check and the insertion, so two loops cannot both claim the
    // last free slot.
    if (static_cast<int>(_vitrineObjects.size()) >= objectsCount) {
      if (!forPlayer && worker) worker->VitrineIsFull();
      co_await engine::NextFrame{};
      co_return;
    }
    CollectableObject* item =
        forPlayer ? TakeFromCarrier(controller.Get(), nullptr, objectToView)
                  : TakeFromCarrier(nullptr, worker.Get(), objectToView);
    if (!item) {
      // A worker with goods in hand but none of ours would wait here for ever: it goes on
      // to the vitrine of what it carries.
      if (!forPlayer && worker && worker->ObjectsCountInHand() > 0) worker->FindNextTarget();
      co_await engine::NextFrame{};
      co_return;
    }
    _vitrineObjects.emplace_back(item);
    item->transform()->SetParent(transform(), true);
    // The slot is the item's index in the list, so the third item goes to marker 2. Without a
    // marker the item is not moved to a slot position.
    const size_t slot = _vitrineObjects.size() - 1;
    if (engine::Transform* marker = SlotMarker(slot)) item->SetGlobalPosition(marker->position());
    item->RotateToBaseValue();
    ++_currentCount;
    RefreshLabel();
    Report();
    Tutorial::Report(Tutorial::TutorialPath::GoToVitrine);
  }
  co_await engine::NextFrame{};
}

// Returns nullptr when the case is empty. Otherwise the item leaves the list but is neither
// destroyed nor detached from this transform, so the caller has to take it over.
CollectableObject* ObjectVitrine::GiveResource() {
  Compact();
  if (_vitrineObjects.empty()) return nullptr;
  CollectableObject* item = _vitrineObjects.back().Get();
  _vitrineObjects.pop_back();
  --_currentCount;
  RefreshLabel();
  Report();
  if (static_cast<int>(_vitrineObjects.size()) < objectsCount && globalWorker) {
    // A worker still in the zone gets no new enter event, so its unloading is restarted here with
    // a fresh count of its hands. A worker elsewhere is notified instead.
    if (workerEnterTrigger)
      GetResourcesFromWorker(globalWorker.Get());
    else
      globalWorker->VitrineIsEmpty();
  }
  return item;
}

void ObjectVitrine::SpawnInitialResources() {
  _vitrineObjects = SpawnAtSlots(objectToGenerate.Get(), _currentCount, transform());
  GoodsLedger::Of(world()).restored += static_cast<long long>(_vitrineObjects.size());
}

void ObjectVitrine::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("objectToView", objectToView)("objectToGenerate", objectToGenerate)(
      "currentCountText", currentCountText)("customerTargets", customerTargets)(
      "putObjectOnVitrineSpeed", putObjectOnVitrineSpeed)("globalWorker", globalWorker);
}
