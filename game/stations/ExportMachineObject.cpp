/*
 * Gathers one kind of good, trades a full load for money on a timed trip and lets the player
 * collect the pile. Player and worker entries both lead to GetResourcesFromPlayer, which calls
 * StartTrip once _currentCount reaches objectsCount. RunExportProcess then calls SpawnMoney and
 * later SortMoney, and until that is done _exportProcessIsRunned keeps arriving carriers from
 * loading. The cargo count is stored through the registry, the size of the pile in the save store
 * under moneySavekey.
 */
#include "game/stations/ExportMachineObject.h"

#include <algorithm>

#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/feedback/VibrationController.h"
#include "game/player/PlayerController.h"
#include "game/shop/GoodsLedger.h"
#include "game/shop/Magazines.h"
#include "game/shop/Money.h"
#include "game/shop/MoneyCollector.h"
#include "game/shop/MoneyGrid.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(ExportMachineObject);

namespace {
constexpr float kTripMove = 10;  // seconds each way
// Seconds between a full load and the start of the move.
constexpr float kSetOff = 0.5f;
// Longest pause, in seconds, after every fifth piece of money collected.
constexpr float kCollectStep = 0.05f;
// A damaged save can never pile up more than this at once.
constexpr int kMostPile = 10000;
}  // namespace

int ExportMachineObject::Cost() const {
  return objectToView ? objectToView->cost : 0;
}

void ExportMachineObject::Initialize(bool bought, bool canBuy, int moneyAdded,
                                     int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  // A stored count beyond the cargo slots (a damaged save) never overloads the transporter.
  _currentCount = std::clamp(currentObjectsCount, 0, std::max(0, objectsCount));
  if (objectToMove) _initialPosition = objectToMove->transform()->position();
  IsExportMachine = bought;
  // Dead references go first, so the list is empty only when no item is left. Live cargo is then
  // kept when Initialize runs again, as spawning replaces the whole list.
  std::erase_if(_vitrineObjects, [](const engine::Ref<CollectableObject>& o) { return !o; });
  if (_vitrineObjects.empty()) SpawnInitialResources();
  // A trip cut short by quitting starts again from the beginning.
  if (_currentCount >= objectsCount) StartTrip();
  if (moneyCollector) moneyCollector->Init(nullptr, this);
  if (bought) RestorePile();
  SubscribeWorkers(this);
}

void ExportMachineObject::OnDisableEvent() {
  UnsubscribeWorkers(this);
}

void ExportMachineObject::OnPlayerEnter(PlayerController* controller) {
  // Nothing waits on the player's behalf during a trip, unlike for a worker.
  if (!_exportProcessIsRunned) GetResourcesFromPlayer(controller, nullptr);
}

void ExportMachineObject::OnWorkerEnter(WorkerBehaviour* worker) {
  if (!_exportProcessIsRunned) {
    GetResourcesFromPlayer(nullptr, worker);
    return;
  }
  // Only one wait is kept, so a new arrival during a trip replaces the earlier one.
  workerCheckCoroutine.Stop();
  workerCheckCoroutine = engine::StartRoutine(this, WorkerCheck(worker));
}

void ExportMachineObject::OnWorkerExit(WorkerBehaviour*) {
  workerCheckCoroutine.Stop();
  workerCheckCoroutine = {};
}

engine::Routine ExportMachineObject::WorkerCheck(engine::Ref<WorkerBehaviour> worker) {
  while (_exportProcessIsRunned) co_await engine::WaitForSeconds{0.5f};
  // The worker may have been destroyed during the wait, so the reference is tested only now.
  if (worker) GetResourcesFromPlayer(nullptr, worker.Get());
}

// The fixed arguments record the machine as bought, not for sale and with no part payment, so call
// this only for a bought machine.
void ExportMachineObject::StoreCount() {
  if (auto* registry = Magazines::Instance()) {
    registry->ActualizeMagazineData(this, true, false, 0, _currentCount);
    // The cargo is money the player is owed: it reaches the save in this frame.
    registry->StoreAtFrameEnd();
  }
}

// Moves one item per pass, with the number of passes fixed by what the carrier holds at the start.
// With 8 slots, 6 of them loaded, and a worker holding 5, two items move, the third pass finds the
// machine full and sends the worker on, and the trip starts.
void ExportMachineObject::GetResourcesFromPlayer(PlayerController* controller,
                                                 WorkerBehaviour* worker) {
  const int passes = controller ? controller->ObjectsCountInHand()
                     : worker   ? worker->ObjectsCountInHand()
                                : 0;
  for (int i = 0; i < passes; ++i) {
    if (static_cast<int>(_vitrineObjects.size()) >= objectsCount) {
      if (!controller && worker) worker->FindNextTargetFiller();
      break;
    }
    CollectableObject* item = TakeFromCarrier(controller, worker, objectToView);
    if (!item) break;
    _vitrineObjects.emplace_back(item);
    // As a child of the transporter the item travels along with it.
    if (objectToMove) item->transform()->SetParent(objectToMove->transform(), true);
    if (engine::Transform* marker = SlotMarker(_vitrineObjects.size() - 1))
      item->SetGlobalPosition(marker->position());
    item->RotateToBaseValue();
    Tutorial::Report(Tutorial::TutorialPath::GoToExportMachine);
    ++_currentCount;
    StoreCount();
  }
  // Checked after the loop, so a load completed by the very last pass sets off too, and so does a
  // full machine at rest when a carrier comes with empty hands.
  if (_currentCount >= objectsCount) StartTrip();
}

void ExportMachineObject::StartTrip() {
  // One trip at a time, whoever asks; a machine without cargo slots never sets off.
  if (_exportProcessIsRunned || objectsCount <= 0) return;
  // Set before the routine is started, so a second caller is turned away even if the routine's
  // body runs later.
  _exportProcessIsRunned = true;
  engine::StartRoutine(this, RunExportProcess());
}

// With the default duration of 20, the move starts at 0.5 s and arrives at 10.5 s, the money
// appears at 20.5 s, and the machine takes goods again at 30.5 s.
engine::Routine ExportMachineObject::RunExportProcess() {
  _exportProcessIsRunned = true;
  co_await engine::WaitForSeconds{kSetOff};
  if (objectToMove && positionToMove)
    _trip = engine::Tweens::Move(objectToMove->transform(), positionToMove->position(), kTripMove);
  co_await engine::WaitForSeconds{exportProcessDuration};
  SpawnMoney();
  // When exportProcessDuration is shorter than kTripMove the outward move is still running here,
  // and it must not compete with the way back.
  _trip.Kill();
  if (objectToMove) _trip = engine::Tweens::Move(objectToMove->transform(), _initialPosition, kTripMove);
  // Timed by the machine, not the transporter's move: the trip always ends.
  engine::Tweens::DelayedCall(this, kTripMove, [this] {
    // SortMoney takes the money off the transporter before the flag lets carriers load it again.
    SortMoney();
    _exportProcessIsRunned = false;
  });
}

// Returns null when there is no money prefab or its copy has no Money component. Restored pieces
// are made here as well, so both money totals include them.
Money* ExportMachineObject::NewMoney(const glm::vec3& at) {
  if (!moneyObject) return nullptr;
  engine::GameObject* copy =
      world().Instantiate(moneyObject->gameObject(), at, glm::quat(1, 0, 0, 0));
  Money* money = copy ? copy->GetComponent<Money>() : nullptr;
  if (!money) return nullptr;
  money->Initialize(false, false, Cost());
  _moneyList.emplace_back(money);
  _moneyCreated += Cost();
  GoodsLedger::Of(world()).moneyMade += Cost();
  return money;
}

void ExportMachineObject::SpawnMoney() {
  for (engine::Ref<CollectableObject>& item : _vitrineObjects) {
    if (!item) continue;
    --_currentCount;
    ++_itemsExported;
    ++GoodsLedger::Of(world()).exported;
    if (Money* money = NewMoney(item->transform()->position()))
      if (objectToMove) money->transform()->SetParent(objectToMove->transform(), true);
    world().Destroy(item->gameObject());
  }
  _vitrineObjects.clear();
  // The loop skips items that are already gone without counting them down, so the count is set to
  // zero outright.
  _currentCount = 0;
  // Cargo and pile are stored together: with only one of them stored, a restart could lose the
  // load or pay for it twice.
  StoreCount();
  StorePile();
}

void ExportMachineObject::SortMoney() {
  const glm::vec3 origin =
      moneyInitPosition ? moneyInitPosition->position() : transform()->position();
  // Counts live pieces only, so the grid has no gaps. Older money still lying there is laid out
  // again with the new.
  int k = 0;
  for (engine::Ref<Money>& money : _moneyList) {
    if (!money) continue;
    engine::Transform* t = money->transform();
    // Detached so that the pile stays behind when the transporter next sets off.
    t->SetParent(nullptr, true);
    engine::Tweens::Move(t, origin + Utils::MoneyGridOffset(k, dimension, moneyDistanceOffset),
                         0.2f);
    engine::Tweens::Rotate(t, {0, 90, 0}, 0.5f);
    ++k;
  }
}

// Reads _currentCount, so Initialize has to clamp and set that first.
void ExportMachineObject::SpawnInitialResources() {
  _vitrineObjects = SpawnAtSlots(objectToGenerate.Get(), _currentCount,
                                 objectToMove ? objectToMove->transform() : transform());
  GoodsLedger::Of(world()).restored += static_cast<long long>(_vitrineObjects.size());
}

// Only the number of live pieces is stored, since each is worth the good's cost. An empty key
// turns storing off.
void ExportMachineObject::StorePile() {
  if (moneySavekey.empty()) return;
  std::erase_if(_moneyList, [](const engine::Ref<Money>& m) { return !m; });
  engine::SaveStore::Main().SetInt(moneySavekey, static_cast<int>(_moneyList.size()));
}

void ExportMachineObject::RestorePile() {
  // The stored pile is laid out once; a repeated Initialize would otherwise add it on top of the
  // live one.
  if (_pileRestored || moneySavekey.empty()) return;
  _pileRestored = true;
  const int stored = engine::SaveStore::Main().GetInt(moneySavekey, 0);
  const int count = std::clamp(stored, 0, kMostPile);
  const glm::vec3 origin =
      moneyInitPosition ? moneyInitPosition->position() : transform()->position();
  for (int k = 0; k < count; ++k) {
    Money* money = NewMoney(origin + Utils::MoneyGridOffset(k, dimension, moneyDistanceOffset));
    if (!money) break;
    // The same turn that SortMoney ends on, set at once.
    money->transform()->SetEulerAngles({0, 90, 0});
  }
}

void ExportMachineObject::StartCollecting(engine::Transform* player) {
  std::erase_if(_moneyList, [](const engine::Ref<Money>& m) { return !m; });
  // An empty pile starts no routine, whereas a routine already running waits at an emptied pile
  // for more.
  if (_moneyList.empty() || !player) return;
  collectingStarted = true;
  // A second request replaces the first: the pile is never sent twice as fast.
  moneyCollectingCoroutine.Stop();
  moneyCollectingCoroutine = engine::StartRoutine(this, CollectMoney(player));
}

void ExportMachineObject::StopCollecting() {
  collectingStarted = false;
  moneyCollectingCoroutine.Stop();
  moneyCollectingCoroutine = {};
}

engine::Routine ExportMachineObject::CollectMoney(engine::Ref<engine::Transform> player) {
  // The pause is fixed from the pile's size at the start. 100 pieces give q = 25 and 0.08 s, cut
  // to 0.05 s; 400 give q = 100 and 0.02 s. Fewer than 4 give q = 0, which must not be divided by.
  const int q = static_cast<int>(_moneyList.size()) / 4;
  const float pause = q == 0 ? kCollectStep : std::min(2.0f / static_cast<float>(q), kCollectStep);
  int counter = 0;
  while (true) {
    // Without a player to fly to, the pile stays where it is.
    if (!collectingStarted || !player) {
      co_await engine::NextFrame{};
      co_return;
    }
    std::erase_if(_moneyList, [](const engine::Ref<Money>& m) { return !m; });
    if (_moneyList.empty()) {
      co_await engine::NextFrame{};
      continue;
    }
    Money* money = _moneyList.back().Get();
    _moneyList.pop_back();
    money->CollectMoney(player.Get());
    // Stored after the piece has left the list, so money already flying to the player is not
    // restored in the pile.
    StorePile();
    if (++counter == 5) {
      VibrationController::Play("MoneyCollect_Vibration");
      co_await engine::WaitForSeconds{pause};
      counter = 0;
    }
    co_await engine::NextFrame{};
  }
}

// Only set-up values are archived here; the cargo count comes in through Initialize and the pile
// through RestorePile.
void ExportMachineObject::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("objectToView", objectToView)("objectToGenerate", objectToGenerate)(
      "moneyObject", moneyObject)("exportProcessDuration", exportProcessDuration)(
      "positionToMove", positionToMove)("objectToMove", objectToMove)(
      "moneyCollector", moneyCollector)("moneyInitPosition", moneyInitPosition)(
      "moneyDistanceOffset", moneyDistanceOffset)("dimension", dimension)(
      "moneySavekey", moneySavekey);
}
