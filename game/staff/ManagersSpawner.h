#pragma once

#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"
#include "game/core/ManagerType.h"
#include "game/core/Singleton.h"

class Manager;
class ManagerWindowOpen;
class UIManager;

// The boost cycle: after a quiet spell a manager walks in and offers a boost; the player
// walks into it, the offer window opens, and watching a rewarded ad starts the boost for
// boostTime seconds under a countdown. When the boost ends, or when the offer is ignored
// for managerWaitingDelay, the manager walks out, and the quiet spell starts over. One timer
// serves every state; none of it advances while the offer window is open.
class ManagersSpawner : public Project::Internal::Singleton<ManagersSpawner> {
 public:
  struct ManagerGenerationData {
    Utils::ManagerType type = Utils::ManagerType::DoubleCustomers;
    float boostMultiplier = 2;  // the label says "x2" whatever it is
    void Serialize(engine::Archive& a);
  };
  // Where managers come in a shop other than the first: a manager walks into the shop the
  // player is in when it is created, using that shop's spots if they are authored.
  struct MagazinePositions {
    int magazineIndex = 0;  // the shop's place in the registry's list
    engine::Ref<engine::Transform> instantiatePosition;
    engine::Ref<engine::Transform> targetPosition;
    engine::Ref<engine::Transform> boostMakePosition;
    void Serialize(engine::Archive& a);
  };

  bool CanSpawnManagers = true;
  float boostTime = 60;
  float managerSpawnDelay = 180;
  float managerWaitingDelay = 180;
  int boosterPrice = 150;  // handed to the window; the offer is paid with an ad only
  engine::Ref<Manager> managerPrefab;
  std::vector<ManagerGenerationData> managersToSpawn;
  engine::Ref<engine::Transform> managerInstantiatePosition;  // where it appears and leaves
  engine::Ref<engine::Transform> managerTargetPosition;       // where it waits for the player
  engine::Ref<engine::Transform> managerBoostMakePosition;    // where it stands while boosting
  // Per-shop spots; a shop without a complete set uses the three above.
  std::vector<MagazinePositions> magazinePositions;

  // The multiplier of a boost kind: the running boost's authored one, else 1.
  float GetMultiplier(Utils::ManagerType managerType) const {
    return GetMultiplierByType(managerType);
  }
  float GetMultiplierByType(Utils::ManagerType type) const;
  // The multiplier of the scene's spawner, 1 when the scene has none.
  static float Multiplier(Utils::ManagerType type) {
    const ManagersSpawner* spawner = Instance();
    return spawner ? spawner->GetMultiplierByType(type) : 1.0f;
  }

  // Steps of the cycle, public for the scene's controls and for tests.
  void SpawnManager();
  void EnableBoost();  // the offer was paid
  void DisableBoost();
  void ShowUI();
  void CloseUI();
  void OnManagerPressed();
  void OnManagerDespawn();
  void IncreaseTimer();
  void SetManagerSpawnState(bool state);

  bool managerSpawned() const { return _managerSpawned; }
  bool boostStarted() const { return _boostStarted; }
  bool uiShown() const { return _uiShown; }
  float currentTime() const { return _currentTime; }
  Manager* spawnedManager() const { return _spawnedManager.Get(); }
  Utils::ManagerType boostType() const { return _boostType; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Serialize(engine::Archive& a) override;

 private:
  UIManager* _uiManager() const;
  ManagerWindowOpen* OfferWindow() const;
  void CheckTimeToSpawnManager();
  void CheckToDespawnManager();
  void CheckTimeToDisableBoost();
  void SetBoostState(bool state);
  void SubscribeWindow();
  // The spots of the shop the player is in now.
  const MagazinePositions* CurrentShopPositions() const;

  bool _managerSpawned = false;
  bool _boostStarted = false;
  bool _uiShown = false;
  float _currentTime = 0;
  engine::Ref<Manager> _spawnedManager;
  // The kind the player accepted last, and the kind of the running boost: a reward that
  // comes after its manager has left still starts the boost it was watched for.
  Utils::ManagerType _offeredType = Utils::ManagerType::DoubleCustomers;
  Utils::ManagerType _boostType = Utils::ManagerType::DoubleCustomers;
  bool _subscribedToWindow = false;
  bool _started = false;
};
