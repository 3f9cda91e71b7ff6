/*
 * Takes input items off carriers, turns them into products one by one and hands these to carriers
 * in a second zone. Entering the main zone starts a routine that moves items into _inputObjects;
 * when it ends or is cut short, StartProduction sets off MakeObject. A cycle then runs through the
 * delayed calls of InstantiateObject back to MakeObject, until the inputs run out or the output is
 * full. Update gives products from _generatedObjects to the carrier remembered by the product
 * zone's events, and each one taken calls StartProduction again.
 */
#include "game/stations/ObjectCreatorMachine.h"

#include <algorithm>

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

MEADOW_COMPONENT(ObjectCreatorMachine);

namespace {
// Items can vanish while they are held, so sizes are read after compacting. Later items move down:
// when index 1 of three is lost, index 2 becomes index 1.
void Compact(std::vector<engine::Ref<CollectableObject>>& items) {
  std::erase_if(items, [](const engine::Ref<CollectableObject>& o) { return !o; });
}
engine::Transform* At(const std::vector<engine::Ref<engine::Transform>>& markers, size_t i) {
  return i < markers.size() ? markers[i].Get() : nullptr;
}
}  // namespace

void ObjectCreatorMachine::RefreshLabel() {
  if (currentCountText)
    currentCountText->text = "<sprite=0>" + Utils::FillText(currentCount_, objectsCount);
}

void ObjectCreatorMachine::Initialize(bool bought, bool canBuy, int moneyAdded,
                                      int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  IsTeddyMachine = bought && teddyMachine;
  IsChocolateMachine = bought && chocolateMachine;
  IsPerfumeMachine = bought && perfumeMachine;
  initialScale = transform()->localScale();
  currentCount_ = 0;
  RefreshLabel();
  StopCollectingResourcesFromPlayer();
  StopCollectingResourcesFromWorker();
  SubscribeWorkers(this);
  SubscribeProductZone(true);
}

void ObjectCreatorMachine::SubscribeProductZone(bool subscribe) {
  ZoneTrigger* zone = exitProductZoneTrigger.Get();
  if (!zone) return;
  // Removed first, so a repeated Initialize never subscribes twice.
  zone->PlayerEnterEvent.Remove(this, &ObjectCreatorMachine::OnPlayerEnterExitTrigger);
  zone->PlayerExitEvent.Remove(this, &ObjectCreatorMachine::OnPlayerExitExitTrigger);
  zone->WorkerEnterEvent.Remove(this, &ObjectCreatorMachine::OnWorkerEnterExitTrigger);
  zone->WorkerExitEvent.Remove(this, &ObjectCreatorMachine::OnWorkerExitExitTrigger);
  if (!subscribe) return;
  zone->PlayerEnterEvent.Add(this, &ObjectCreatorMachine::OnPlayerEnterExitTrigger);
  zone->PlayerExitEvent.Add(this, &ObjectCreatorMachine::OnPlayerExitExitTrigger);
  zone->WorkerEnterEvent.Add(this, &ObjectCreatorMachine::OnWorkerEnterExitTrigger);
  zone->WorkerExitEvent.Add(this, &ObjectCreatorMachine::OnWorkerExitExitTrigger);
}

void ObjectCreatorMachine::OnDisableEvent() {
  UnsubscribeWorkers(this);
  _workerInInput = false;  // its leaving would not be heard
  SubscribeProductZone(false);
}

void ObjectCreatorMachine::OnPlayerEnter(PlayerController* controller) {
  GetResourcesFromPlayer(controller);
}

void ObjectCreatorMachine::OnPlayerExit(PlayerController*) {
  StopCollectingResourcesFromPlayer();
}

void ObjectCreatorMachine::OnWorkerEnter(WorkerBehaviour* worker) {
  // A machine with no worker assigned adopts the first one to enter. From then on other workers
  // are ignored in this zone, although the product zone accepts them.
  if (!globalWorker) globalWorker = worker;
  if (globalWorker.Get() != worker || !worker) return;
  _workerInInput = true;
  UnloadWorker(worker);
}

void ObjectCreatorMachine::UnloadWorker(WorkerBehaviour* worker) {
  StopCollectingResourcesFromWorker();
  gettingResourcesFromWorker = engine::StartRoutine(
      this, GetResourcesFromPlayerWithDelay(worker->ObjectsCountInHand(), nullptr, worker));
}

void ObjectCreatorMachine::OnWorkerExit(WorkerBehaviour* worker) {
  if (globalWorker.Get() != worker) return;
  _workerInInput = false;
  StopCollectingResourcesFromWorker();
}

void ObjectCreatorMachine::GetResourcesFromPlayer(PlayerController* controller) {
  StopCollectingResourcesFromPlayer();
  if (!controller) return;
  gettingResourcesProcess = engine::StartRoutine(
      this, GetResourcesFromPlayerWithDelay(controller->ObjectsCountInHand(), controller, nullptr));
}

void ObjectCreatorMachine::StopCollectingResourcesFromPlayer() {
  // Read before Stop, which ends the routine. Production starts only if an unloading was really
  // cut short, so a player leaving with none in progress triggers nothing.
  const bool unloading = gettingResourcesProcess.running();
  gettingResourcesProcess.Stop();
  gettingResourcesProcess = {};
  if (unloading) StartProduction();
}

void ObjectCreatorMachine::StopCollectingResourcesFromWorker() {
  const bool unloading = gettingResourcesFromWorker.running();
  gettingResourcesFromWorker.Stop();
  gettingResourcesFromWorker = {};
  if (unloading) StartProduction();
}

void ObjectCreatorMachine::StartProduction() {
  // Every unloading ends here, also one cut short by the carrier walking off: the inputs it
  // left would otherwise wait for ever, the queue looking busy to anyone passing by.
  if (processTarted) return;
  // MakeObject has to come first: it sets processTarted, and ScaleAnimation returns at once while
  // that is false.
  MakeObject();
  ScaleAnimation();
}

void ObjectCreatorMachine::OnPlayerEnterExitTrigger(PlayerController* controller) {
  _playerController = controller;
}
void ObjectCreatorMachine::OnPlayerExitExitTrigger(PlayerController*) {
  _playerController = {};
}
void ObjectCreatorMachine::OnWorkerEnterExitTrigger(WorkerBehaviour* worker) {
  _workerBehaviour = worker;
  // A collector arriving at a machine that will make nothing is told at once; one already waiting
  // is told by MakeObject, when it finds the machine dry.
  if (worker && dry()) worker->MachineIsDry();
}
void ObjectCreatorMachine::OnWorkerExitExitTrigger(WorkerBehaviour*) {
  _workerBehaviour = {};
}

engine::Routine ObjectCreatorMachine::GetResourcesFromPlayerWithDelay(
    int resourcesCount, engine::Ref<PlayerController> controller,
    engine::Ref<WorkerBehaviour> worker) {
  // Decided once, so a player lost during one of the waits does not switch the routine over to the
  // worker's branch.
  const bool forPlayer = controller != nullptr;
  // The count is an upper limit fixed at the start: a full queue or a carrier without this good
  // ends the loop early. Each item waits first, so five at 0.2 seconds take one second.
  for (int i = 0; i < resourcesCount; ++i) {
    co_await engine::WaitForSeconds{putObjectOnVitrineSpeed};
    Compact(_inputObjects);
    if (static_cast<int>(_inputObjects.size()) >= objectsCount) {
      if (!forPlayer && worker) worker->VitrineIsFull();
      break;
    }
    CollectableObject* item =
        forPlayer ? TakeFromCarrier(controller.Get(), nullptr, objectToView)
                  : TakeFromCarrier(nullptr, worker.Get(), objectToView);
    if (!item) break;
    _inputObjects.emplace_back(item);
    ++currentCount_;
    item->transform()->SetParent(transform(), true);
    if (engine::Transform* marker = SlotMarker(_inputObjects.size() - 1))
      item->SetGlobalPosition(marker->position());
    item->RotateToBaseValue();
    RefreshLabel();
    // Recorded after each item, so an unloading cut short keeps what it delivered. The number is
    // the queue's length, which still includes an input being worked on.
    if (auto* registry = Magazines::Instance())
      registry->ActualizeMagazineData(this, true, false, 0,
                                      static_cast<int>(_inputObjects.size()));
  }
  StartProduction();
  co_await engine::NextFrame{};
}

// Starts one cycle or halts the machine. It does not check for a running cycle, so a start from
// outside the chain goes through StartProduction; a direct call in mid-cycle would begin a second
// chain beside the first.
void ObjectCreatorMachine::MakeObject() {
  Compact(_inputObjects);
  Compact(_generatedObjects);
  // A new product joins _generatedObjects before the chain returns here, so the limit is exact:
  // with objectsCount 4, the fourth waiting product halts the machine until one is taken.
  if (_inputObjects.empty() || static_cast<int>(_generatedObjects.size()) >= objectsCount) {
    processTarted = false;
    // The collector waiting here for a full stack would wait for the next feed.
    if (WorkerBehaviour* collector = _workerBehaviour.Get(); collector && dry())
      collector->MachineIsDry();
    return;
  }
  processTarted = true;
  // The label drops when work begins, the queue only when the product appears: with three inputs
  // queued and counted, the label shows two while _inputObjects still holds three.
  currentCount_ = std::max(0, currentCount_ - 1);
  RefreshLabel();
  // The newest input goes first; it stays queued until its product exists.
  engine::Ref<CollectableObject> input = _inputObjects.back();
  input->StopSlide();
  if (objectMakePosition)
    engine::Tweens::Move(input->transform(), objectMakePosition->position(), objectMakeDelay);
  // Timed by the machine, not by the item's move: a cycle never stalls on a lost item.
  engine::Tweens::DelayedCall(this, objectMakeDelay, [this, input] { InstantiateObject(input); });
}

bool ObjectCreatorMachine::dry() const {
  const auto live = [](const std::vector<engine::Ref<CollectableObject>>& items) {
    return std::any_of(items.begin(), items.end(), [](const auto& o) { return bool(o); });
  };
  return !processTarted && !live(_inputObjects) && !live(_generatedObjects);
}

// The later stages of a cycle. With objectMakeDelay at 0.5, the input moves for 0.5 seconds, is
// worked on for 2.5, and the product travels for 0.5: seven delays, 3.5 seconds in all. Only the
// middle wait is set to real time.
void ObjectCreatorMachine::InstantiateObject(engine::Ref<CollectableObject> inputObject) {
  engine::Tweens::DelayedCall(this, 5 * objectMakeDelay, [this, inputObject] {
    // Found by identity, not by position: carriers may have queued more items behind this one
    // during the wait.
    std::erase_if(_inputObjects, [&](const engine::Ref<CollectableObject>& o) {
      return !o || o.Get() == inputObject.Get();
    });
    // Read before the input is destroyed, so the product appears where the input lay; a lost input
    // still yields a product, but is not counted as consumed.
    const glm::vec3 at = inputObject ? inputObject->transform()->position()
                         : objectMakePosition ? objectMakePosition->position()
                                              : transform()->position();
    if (inputObject) {
      world().Destroy(inputObject->gameObject());
      ++GoodsLedger::Of(world()).consumed;
    }
    engine::GameObject* copy =
        generatedObjectPrefab
            ? world().Instantiate(generatedObjectPrefab->gameObject(), at, glm::quat(1, 0, 0, 0))
            : nullptr;
    auto* product = copy ? copy->GetComponent<CollectableObject>() : nullptr;
    // Without a product the chain still has to go on: only MakeObject clears processTarted, and
    // StartProduction does nothing while it is set.
    if (!product) {
      MakeObject();
      return;
    }
    ++_productsMade;
    ++GoodsLedger::Of(world()).made;
    product->RotateToBaseValue();
    product->transform()->SetParent(transform(), true);
    Compact(_generatedObjects);
    if (engine::Transform* slot = At(objectPositions, _generatedObjects.size()))
      engine::Tweens::Move(product->transform(), slot->position(), objectMakeDelay);
    engine::Ref<CollectableObject> made = product;
    // The product can be taken only once this wait, as long as its move, is over. The next cycle
    // starts even if it was lost on the way.
    engine::Tweens::DelayedCall(this, objectMakeDelay, [this, made] {
      if (made) _generatedObjects.push_back(made);
      MakeObject();
    });
  }).SetRealtime();
}

void ObjectCreatorMachine::ScaleAnimation() {
  if (!processTarted) return;
  // One pulse at a time: a restart replaces the running one.
  _pulse.Kill();
  _pulse = engine::Tweens::Scale(transform(), initialScale + glm::vec3(0.05f), objectMakeDelay)
               .OnComplete([this] {
                 _pulse = engine::Tweens::Scale(transform(), initialScale, objectMakeDelay)
                              .OnComplete([this] { ScaleAnimation(); });
               });
}

void ObjectCreatorMachine::Update() {
  if (!_playerController && !_workerBehaviour) return;
  // Initialize subscribes the zones for an unbought station too, so the bought check has to stand
  // here.
  if (_playerController && IsBought() && _playerController->CanTake()) GiveProduct();
  if (_workerBehaviour && IsBought() && _workerBehaviour->CanTake()) GiveProduct();
}

void ObjectCreatorMachine::GiveProduct() {
  Compact(_generatedObjects);
  if (_generatedObjects.empty()) return;
  CollectableObject* product = _generatedObjects.back().Get();
  const glm::vec3 scale = product->transform()->localScale();
  // The product leaves the list only after the carrier has accepted it; a refusal changes nothing
  // and is tried again in a later frame.
  const bool taken = _workerBehaviour ? _workerBehaviour->TakeResource(product, scale)
                     : _playerController ? _playerController->TakeResource(product, scale)
                                         : false;
  if (!taken) return;
  _generatedObjects.pop_back();
  // The freed slot may let a halted machine resume. If this was the last product and no input is
  // left, MakeObject tells the waiting worker that the machine is dry.
  StartProduction();
  // The size still counts an input being worked on: with objectsCount 4, three queued items notify
  // the worker and four do not.
  if (static_cast<int>(_inputObjects.size()) < objectsCount && globalWorker) {
    globalWorker->VitrineIsEmpty();
    // Woken before it left the input zone (or waiting in it), the worker makes no new entry
    // there: it is unloaded where it stands.
    if (_workerInInput && !gettingResourcesFromWorker.running() &&
        globalWorker->ObjectsCountInHand() > 0)
      UnloadWorker(globalWorker.Get());
  }
}

void ObjectCreatorMachine::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("workerExitTarget", workerExitTarget)("objectToView", objectToView)(
      "generatedObjectPrefab", generatedObjectPrefab)("exitProductZoneTrigger",
                                                      exitProductZoneTrigger)(
      "currentCountText", currentCountText)("putObjectOnVitrineSpeed", putObjectOnVitrineSpeed)(
      "objectMakeDelay", objectMakeDelay)("objectMakePosition", objectMakePosition)(
      "objectPositions", objectPositions)("teddyMachine", teddyMachine)(
      "chocolateMachine", chocolateMachine)("perfumeMachine", perfumeMachine)(
      "globalWorker", globalWorker);
}
