#pragma once

#include <vector>

#include "engine/scene/Object.h"
#include "game/core/Singleton.h"

class CharacterData;

// What the staff's purchases bought: each worker's upgrade level and which pump
// automations are owned. Restored and applied to the workers' character data at creation.
class UpgradeSaves : public Project::Internal::Singleton<UpgradeSaves> {
 public:
  struct UpgradeSavesData {
    engine::Ref<CharacterData> data;
    int currentUpgrade = 0;
    void Serialize(engine::Archive& a);
  };

  static constexpr const char* UpgradesSavekey = "UPGRADES_SAVEKEY";

  std::vector<UpgradeSavesData> upgradeSaves;
  // Flag i: the upgrades window's pump automation offer i is bought.
  std::vector<bool> pompUpgrades = std::vector<bool>(3, false);

  // Every entry for this character data takes the new level.
  void ActualizeUpgrades(const CharacterData* data, int currentUpgrades);
  void Store();

  void Awake() override;
  void LateUpdate() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void Serialize(engine::Archive& a) override;

 private:
  void CheckLoaded(const std::vector<UpgradeSavesData>& authored);
  void Apply();
  // What the store holds, to notice a purchase (levels or flags) in the frame it is made.
  bool ChangedSinceStore() const;
  void Remember();

  std::vector<int> _storedLevels;
  std::vector<bool> _storedPomps;
};
