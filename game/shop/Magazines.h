#pragma once

#include <vector>

#include "engine/scene/Object.h"
#include "game/core/ObjectSettings.h"
#include "game/core/Singleton.h"

class MagazineObjects;
class ExportMachineObject;
class MagazineManager;
class ObjectCreatorMachine;
class ObjectGenerator;

// The registry of every station of every shop: one saved record per station, restored at
// start and kept in step as stations change; lookups by role and by good.
class Magazines : public Project::Internal::Singleton<Magazines> {
 public:
  struct MagazineData {
    engine::Ref<MagazineObjects> magazineObject;
    bool bought = false;
    bool canBuy = false;
    int moneyAdded = 0;
    int currentObjectsCount = 0;
    void Serialize(engine::Archive& a);
  };

  static constexpr const char* MagazinesSaveKey = "MAGAZINES_SAVEKEY";

  std::vector<MagazineData> magazineObjects;
  std::vector<engine::Ref<MagazineManager>> magazineList;

  void ActualizeMagazineData(MagazineObjects* station, bool bought, bool canBuy, int moneyAdded,
                             int currentObjectsCount);
  // The records go to the save by the end of this frame, whatever changed: for counts the
  // player is owed money for (the export machine's cargo).
  void StoreAtFrameEnd() { _dirty = true; }
  void EnableMagazineBuy(MagazineObjects* station);
  std::vector<MagazineObjects*> GetAvailableVitrines() const;
  std::vector<MagazineObjects*> GetAvailableVitrines(const MagazineManager* shop) const;
  MagazineObjects* GetMagazineByType(const ObjectSettings* good) const;
  engine::Transform* GetCustomerTargetByResource(const ObjectSettings* good) const;
  engine::Transform* GetWorkerTargetByResource(const ObjectSettings* good) const;
  // The machine that takes `good`: the last registered station dealing in it, nothing
  // when that one is no creator machine.
  ObjectCreatorMachine* GetObjectByResource(const ObjectSettings* good) const;
  ObjectGenerator* GetHoneyZone();
  ExportMachineObject* GetExportMachine();
  ObjectCreatorMachine* GetTeddyMachine();
  ObjectCreatorMachine* GetChocolateMachine();
  void FindMainObjects();
  // Hands every worker post, in record order, to the upgrades window.
  void SetupUpgradesUI();
  // A test aid: buys every station whose record is not bought.
  void BuyAll();
  void Store();
  const MagazineData* RecordOf(const MagazineObjects* station) const;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void Serialize(engine::Archive& a) override;

 private:
  MagazineObjects* Cached(engine::Ref<MagazineObjects>& cache);
  void TeleportToLastShop();
  void SaveOnLeave();
  void AddMissingAuthoredRecords(const std::vector<MagazineData>& authored);
  void ClampLoadedRecords();

  engine::Ref<MagazineObjects> HoneyZone;
  engine::Ref<MagazineObjects> ExportMachine;
  engine::Ref<MagazineObjects> TeddyMachine;
  engine::Ref<MagazineObjects> ChocolateMachine;
  bool _exitgame = false;
  // A record changed what the player paid for since the last store.
  bool _dirty = false;
};
