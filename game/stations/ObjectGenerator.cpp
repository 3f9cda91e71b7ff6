/*
 * Runs a bed of slots whose items grow and are handed to carriers standing in its zone. Items come
 * from a timed loop started in Initialize or, on a bed that is not automatic, from
 * GrowEmptyObjects, which goes over the free slots in one pass. Zone events only remember the
 * player or worker; Update then does the handing over. _spawnedObjectsList holds the items by slot
 * and _currentResourcesCount the number on the label, so code that fills or empties a slot must
 * move the count as well.
 */
#include "game/stations/ObjectGenerator.h"

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/core/FillText.h"
#include "game/player/PlayerController.h"
#include "game/shop/GoodsLedger.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/stations/PompObject.h"
#include "game/stations/ZoneTrigger.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(ObjectGenerator);

void ObjectGenerator::Initialize(bool bought, bool canBuy, int moneyAdded,
                                 int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  if (bought) {
    // The slots start afresh: items of an earlier set-up would otherwise stay on the bed
    // for good, shown but never handed out nor counted.
    for (auto& item : _spawnedObjectsList)
      if (item) {
        world().Destroy(item->gameObject());
        ++GoodsLedger::Of(world()).discarded;
      }
    // Clamped because a negative objectsCount cast straight to size_t would ask for an enormous
    // list.
    _spawnedObjectsList.assign(static_cast<size_t>(std::max(0, objectsCount)), {});
    if (automaticGrowing) {
      GrowRoutine.Stop();  // a repeated Initialize never runs two growth loops
      GrowRoutine = engine::StartRoutine(this, AutomaticGrowingWithDelay());
    }
    _currentResourcesCount = currentObjectsCount;
    RefreshLabel();
  }
  IsHoneyZone = bought && isHoneyZone;
  if (canBuy && isHoneyZone) Tutorial::Report(Tutorial::TutorialPath::StopArrow);
  SubscribeWorkers(this);
}

void ObjectGenerator::OnDisableEvent() {
  UnsubscribeWorkers(this);
}

void ObjectGenerator::OnPlayerEnter(PlayerController* controller) {
  _playerController = controller;
}
void ObjectGenerator::OnPlayerExit(PlayerController*) {
  _playerController = nullptr;
}
void ObjectGenerator::SetGlobalWorker(WorkerBehaviour* worker) {
  GlobalWorker = worker;
}
void ObjectGenerator::OnWorkerEnter(WorkerBehaviour* worker) {
  _workerBehaviour = worker;
}
void ObjectGenerator::OnWorkerExit(WorkerBehaviour*) {
  _workerBehaviour = nullptr;
}

CollectableObject* ObjectGenerator::SlotItem(int index) const {
  // An index out of range reads like an empty slot, so GetGrowdResourcesCount may run up to
  // objectsCount even before a purchase has given the list its slots.
  if (index < 0 || index >= static_cast<int>(_spawnedObjectsList.size())) return nullptr;
  return _spawnedObjectsList[static_cast<size_t>(index)].Get();
}

int ObjectGenerator::FirstSlot(bool occupied) const {
  for (size_t i = 0; i < _spawnedObjectsList.size(); ++i)
    if (static_cast<bool>(_spawnedObjectsList[i]) == occupied) return static_cast<int>(i);
  return -1;
}

int ObjectGenerator::GetGrowdResourcesCount() const {
  int count = 0;
  for (int i = 0; i < objectsCount; ++i)
    if (SlotItem(i)) ++count;
  return count;
}

void ObjectGenerator::RefreshLabel() {
  if (countText) countText->text = Utils::FillText(_currentResourcesCount, objectsCount);
}

void ObjectGenerator::Update() {
  if (!_playerController && !_workerBehaviour) return;
  if (_playerController && _bought && _playerController->CanTake()) GiveResourceToCarrier();
  if (_workerBehaviour && _bought && _workerBehaviour->CanTake()) GiveResourceToCarrier();
}

// Does not check the index: callers pass a slot that FirstSlot has just found occupied.
void ObjectGenerator::EmptySlot(int slot) {
  _spawnedObjectsList[static_cast<size_t>(slot)] = nullptr;
  --_currentResourcesCount;
  RefreshLabel();
}

void ObjectGenerator::RefillSlot(int slot, CollectableObject* item) {
  // A carrier that turned the item down after all leaves it on the bed, counted.
  _spawnedObjectsList[static_cast<size_t>(slot)] = item;
  ++_currentResourcesCount;
  RefreshLabel();
}

void ObjectGenerator::GiveResourceToCarrier() {
  const int slot = FirstSlot(true);
  if (slot < 0) return;
  CollectableObject* item = _spawnedObjectsList[static_cast<size_t>(slot)].Get();
  if (WorkerBehaviour* worker = _workerBehaviour.Get()) {
    // CanTake is asked again because Update also comes here on the player's behalf, having tested
    // only the player, while a worker in the zone goes first.
    if (!worker->CheckBeforeTakeResource(item->Settings()) || !worker->CanTake()) return;
    // A placer passing another bed (an automatic one, or another pump's) leaves it alone:
    // it stocks only its own good, and would carry the other's where none is taken.
    if (worker->pomp && !worker->pomp->Waters(this)) return;
    // Emptied before the hand-over, so anything TakeResource sets off already sees the bed without
    // this item. A refusal puts it back: a count of 5 goes to 4 and returns to 5.
    EmptySlot(slot);
    if (!worker->TakeResource(item, item->transform()->localScale())) RefillSlot(slot, item);
    return;
  }
  PlayerController* player = _playerController.Get();
  if (!player) return;
  EmptySlot(slot);
  if (!player->TakeResource(item, item->transform()->localScale())) {
    RefillSlot(slot, item);
    return;
  }
  Tutorial::Report(Tutorial::TutorialPath::GoToFlower);
  if (GlobalWorker) GlobalWorker->FindNextTarget();
}

// Fills one free slot and leaves _currentResourcesCount to the caller. An occupied slot, a bad
// index or a missing prefab changes nothing.
void ObjectGenerator::SpawnObject(int index) {
  if (index < 0 || index >= static_cast<int>(_spawnedObjectsList.size())) return;
  if (_spawnedObjectsList[static_cast<size_t>(index)] || !objectToSpawn) return;
  CollectableObject* item = SpawnAtSlot(*objectToSpawn, static_cast<size_t>(index));
  if (!item) return;
  ++GoodsLedger::Of(world()).grown;
  engine::Transform* copy = item->transform();
  // Read before the scale is zeroed, as this is the size the one-second growth has to reach.
  const glm::vec3 target = copy->localScale();
  copy->SetLocalScale(glm::vec3(0));
  item->RotateToBaseValue();
  engine::Tweens::Scale(copy, target, 1.0f);
  copy->SetParent(transform(), true);
  _spawnedObjectsList[static_cast<size_t>(index)] = item;
}

void ObjectGenerator::SpawnOnFirstEmpty() {
  const int slot = FirstSlot(false);
  if (slot >= 0 && automaticGrowing) SpawnObject(slot);
}

engine::Routine ObjectGenerator::AutomaticGrowingWithDelay() {
  while (true) {
    co_await engine::WaitForSeconds{generationDelay};
    if (_currentResourcesCount < objectsCount) {
      SpawnOnFirstEmpty();
      ++_currentResourcesCount;
      RefreshLabel();
    }
    // Keeps at least a frame between rounds, however short generationDelay is.
    co_await engine::NextFrame{};
  }
}

void ObjectGenerator::GrowEmptyObjects() {
  if (automaticGrowing || !_bought) return;
  // Occupied slots are left alone, and only a slot that really received an item raises the count:
  // with four of six filled and a count of 4, two new items bring it to 6.
  for (int i = 0; i < static_cast<int>(_spawnedObjectsList.size()); ++i)
    if (!_spawnedObjectsList[static_cast<size_t>(i)]) {
      SpawnObject(i);
      if (_spawnedObjectsList[static_cast<size_t>(i)]) ++_currentResourcesCount;
    }
  RefreshLabel();
}

// Only the bed's settings are added here; slots and count are set up by Initialize, and the
// carriers by the zone events.
void ObjectGenerator::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("objectToSpawn", objectToSpawn)("generationDelay", generationDelay)(
      "automaticGrowing", automaticGrowing)("countText", countText)("isHoneyZone", isHoneyZone);
}
