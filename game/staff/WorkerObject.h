#pragma once

#include "engine/render/ParticleSystem.h"
#include "game/stations/MagazineObjects.h"

class CharacterData;
class MagazineManager;
class WorkerBehaviour;

// A worker's post: a station of the registry that is hired from the upgrades window, never
// from a purchase zone. Hired, it starts its worker; the bought state is saved with the
// other stations.
class WorkerObject : public MagazineObjects {
 public:
  engine::Ref<WorkerBehaviour> worker;
  engine::Ref<engine::ParticleSystem> onBuyParticle;
  engine::Ref<MagazineManager> magazineManager;

  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
  // Hiring. A post already hired stays as it is.
  void OnBuy() override;

  CharacterData* GetData();
  WorkerBehaviour* GetWorker() const { return worker.Get(); }
  bool CheckManager(const MagazineManager* manager) const {
    return magazineManager.Get() == manager;
  }

  void Serialize(engine::Archive& a) override;
};
