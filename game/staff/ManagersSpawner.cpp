#include "game/staff/ManagersSpawner.h"

#include <cmath>

#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"
#include "game/staff/Manager.h"
#include "game/staff/ManagerWindowOpen.h"
#include "game/staff/UIManager.h"
#include "game/ui/TeleportUI.h"

MEADOW_COMPONENT(ManagersSpawner);

void ManagersSpawner::ManagerGenerationData::Serialize(engine::Archive& a) {
  a("type", type)("boostMultiplier", boostMultiplier);
}

void ManagersSpawner::MagazinePositions::Serialize(engine::Archive& a) {
  a("magazineIndex", magazineIndex)("instantiatePosition", instantiatePosition)(
      "targetPosition", targetPosition)("boostMakePosition", boostMakePosition);
}

UIManager* ManagersSpawner::_uiManager() const {
  return UIManager::Instance();
}

ManagerWindowOpen* ManagersSpawner::OfferWindow() const {
  UIManager* ui = _uiManager();
  return ui ? ui->managerWindow.Get() : nullptr;
}

float ManagersSpawner::GetMultiplierByType(Utils::ManagerType type) const {
  if (!_boostStarted || type != _boostType) return 1;
  for (const ManagerGenerationData& entry : managersToSpawn)
    if (entry.type == type) return entry.boostMultiplier;
  return 1;
}

void ManagersSpawner::Start() {
  _started = true;
  SubscribeWindow();
}

void ManagersSpawner::OnEnable() {
  if (_started) SubscribeWindow();  // a spawner enabled again listens again
}

void ManagersSpawner::SubscribeWindow() {
  ManagerWindowOpen* window = OfferWindow();
  if (!window || _subscribedToWindow) return;
  window->BuyBoosterEvent.Add(this, &ManagersSpawner::EnableBoost);
  window->CloseWindowEvent.Add(this, &ManagersSpawner::CloseUI);
  _subscribedToWindow = true;
}

void ManagersSpawner::OnDisable() {
  if (!_subscribedToWindow) return;
  _subscribedToWindow = false;
  ManagerWindowOpen* window = OfferWindow();
  if (!window) return;
  window->BuyBoosterEvent.Remove(this, &ManagersSpawner::EnableBoost);
  window->CloseWindowEvent.Remove(this, &ManagersSpawner::CloseUI);
}

void ManagersSpawner::Update() {
  if (!CanSpawnManagers) return;
  // A manager removed by anything but its own exit must not hold the cycle for ever.
  if (_managerSpawned && !_spawnedManager) OnManagerDespawn();
  // Nor a window gone without closing.
  if (_uiShown && !OfferWindow()) CloseUI();
  if (_uiShown) return;  // the offer window holds every timer
  CheckTimeToSpawnManager();
  CheckToDespawnManager();
  CheckTimeToDisableBoost();
}

void ManagersSpawner::CheckTimeToSpawnManager() {
  // A boost whose manager left before the reward came runs on the same timer.
  if (_managerSpawned || _boostStarted) return;
  IncreaseTimer();
  if (_currentTime >= managerSpawnDelay) SpawnManager();
}

void ManagersSpawner::CheckToDespawnManager() {
  if (!_managerSpawned || _uiShown || _boostStarted) return;
  IncreaseTimer();
  if (_currentTime >= managerWaitingDelay) DisableBoost();
}

// Seconds left are rounded up, so the bar reads 01:00 as the boost starts and 00:00 only
// once it is over.
void ManagersSpawner::CheckTimeToDisableBoost() {
  if (!_boostStarted) return;
  IncreaseTimer();
  if (UIManager* ui = _uiManager())
    ui->UpdateTimer(std::ceil(boostTime - _currentTime), static_cast<int>(_boostType));
  if (_currentTime >= boostTime) DisableBoost();
}

void ManagersSpawner::IncreaseTimer() {
  _currentTime += engine::Time::deltaTime();
}

void ManagersSpawner::SetManagerSpawnState(bool state) {
  _managerSpawned = state;
  _currentTime = 0;
}

const ManagersSpawner::MagazinePositions* ManagersSpawner::CurrentShopPositions() const {
  UIManager* ui = _uiManager();
  if (!ui || !ui->teleportWindow) return nullptr;
  const int shop = ui->teleportWindow->currentMagazineIndex;
  for (const MagazinePositions& spots : magazinePositions)
    if (spots.magazineIndex == shop && spots.instantiatePosition && spots.targetPosition &&
        spots.boostMakePosition)
      return &spots;
  return nullptr;
}

void ManagersSpawner::SpawnManager() {
  engine::Transform* appear = managerInstantiatePosition.Get();
  engine::Transform* wait = managerTargetPosition.Get();
  engine::Transform* boost = managerBoostMakePosition.Get();
  if (const MagazinePositions* shop = CurrentShopPositions()) {
    appear = shop->instantiatePosition.Get();
    wait = shop->targetPosition.Get();
    boost = shop->boostMakePosition.Get();
  }
  if (managersToSpawn.empty() || !managerPrefab || !appear) {
    _currentTime = 0;  // nothing to send: try again after another delay
    return;
  }
  const ManagerGenerationData& offer = managersToSpawn[static_cast<size_t>(
      engine::Random::Range(0, static_cast<int>(managersToSpawn.size())))];
  engine::GameObject* copy = world().Instantiate(
      managerPrefab->gameObject(), appear->position(), glm::quat(1, 0, 0, 0));
  Manager* manager = copy ? copy->GetComponent<Manager>() : nullptr;
  if (!manager) {
    if (copy) world().Destroy(copy);
    _currentTime = 0;
    return;
  }
  copy->SetActive(true);  // a template kept hidden in the scene gives a live copy
  // The manager keeps these spots for its whole visit, wherever the player goes meanwhile.
  manager->Initialize(offer.type, wait, boost, appear);
  manager->DespawnEvent.Add(this, &ManagersSpawner::OnManagerDespawn);
  manager->PressedEvent.Add(this, &ManagersSpawner::OnManagerPressed);
  _spawnedManager = manager;
  SetManagerSpawnState(true);
}

void ManagersSpawner::OnManagerPressed() {
  if (!_uiShown && _spawnedManager && !_boostStarted) ShowUI();
}

void ManagersSpawner::ShowUI() {
  ManagerWindowOpen* window = OfferWindow();
  if (!window || !_spawnedManager) return;
  _offeredType = _spawnedManager->Type();
  window->Open(_offeredType, boosterPrice);
  _uiShown = true;
}

void ManagersSpawner::CloseUI() {
  _uiShown = false;
}

void ManagersSpawner::SetBoostState(bool state) {
  _currentTime = 0;
  _boostStarted = state;
  UIManager* ui = _uiManager();
  if (!ui) return;
  if (state) {
    const int seconds = static_cast<int>(boostTime);
    ui->ShowTimer(seconds);
    ui->UpdateTimer(static_cast<float>(seconds), static_cast<int>(_boostType));
  } else {
    ui->CloseTimer();
  }
}

void ManagersSpawner::EnableBoost() {
  _uiShown = false;
  if (_boostStarted) return;  // one reward, one boost
  // The boost is the present manager's; a reward that comes after its manager has left
  // still starts the boost it was watched for.
  Manager* manager = _spawnedManager.Get();
  _boostType = manager ? manager->Type() : _offeredType;
  SetBoostState(true);
  if (manager) {
    manager->GoToMakeBoostState();
    manager->PressedEvent.Remove(this, &ManagersSpawner::OnManagerPressed);
  }
}

void ManagersSpawner::DisableBoost() {
  SetBoostState(false);
  if (Manager* manager = _spawnedManager.Get()) manager->GoToDespawn();
}

void ManagersSpawner::OnManagerDespawn() {
  // Gone for good: it opens no offer in the moment before it is removed.
  if (Manager* manager = _spawnedManager.Get()) {
    manager->DespawnEvent.Remove(this, &ManagersSpawner::OnManagerDespawn);
    manager->PressedEvent.Remove(this, &ManagersSpawner::OnManagerPressed);
  }
  _spawnedManager = nullptr;
  SetManagerSpawnState(false);
}

void ManagersSpawner::Serialize(engine::Archive& a) {
  a("CanSpawnManagers", CanSpawnManagers)("boostTime", boostTime)(
      "managerSpawnDelay", managerSpawnDelay)("managerWaitingDelay", managerWaitingDelay)(
      "boosterPrice", boosterPrice)("managerPrefab", managerPrefab)(
      "managersToSpawn", managersToSpawn)("managerInstantiatePosition", managerInstantiatePosition)(
      "managerTargetPosition", managerTargetPosition)(
      "managerBoostMakePosition", managerBoostMakePosition)("magazinePositions", magazinePositions);
}
