#include "game/staff/UpgradeSaves.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/save/SaveFrameSystem.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "game/player/CharacterData.h"

MEADOW_COMPONENT(UpgradeSaves);

void UpgradeSaves::UpgradeSavesData::Serialize(engine::Archive& a) {
  a("data", data)("currentUpgrade", currentUpgrade);
}

void UpgradeSaves::Awake() {
  // An upgrade is paid from the wallet; both reach the file with the frame that paid.
  world().System<engine::SaveFrameSystem>();
  engine::SaveStore& store = engine::SaveStore::Main();
  if (store.HasKey(UpgradesSavekey)) {
    const std::vector<UpgradeSavesData> authored = upgradeSaves;
    store.LoadRecord(UpgradesSavekey, *this);
    CheckLoaded(authored);
  } else {
    Store();
  }
  Apply();
  Remember();
}

void UpgradeSaves::CheckLoaded(const std::vector<UpgradeSavesData>& authored) {
  // Entries of workers gone from the scene are dropped; workers authored since the save
  // join at their authored level.
  std::erase_if(upgradeSaves, [](const UpgradeSavesData& e) { return !e.data; });
  for (const UpgradeSavesData& entry : authored)
    if (entry.data && std::none_of(upgradeSaves.begin(), upgradeSaves.end(),
                                   [&](const auto& e) { return e.data == entry.data; }))
      upgradeSaves.push_back(entry);
  // A tampered level must not give a worker more than its upgrades, nor less than none.
  for (UpgradeSavesData& e : upgradeSaves) {
    const int most = std::max(0, e.data->maximumUpgrades);
    if (e.currentUpgrade >= 0 && e.currentUpgrade <= most) continue;
    const int loaded = std::clamp(e.currentUpgrade, 0, most);
    engine::Log::Warning(engine::Str("save: record \"", UpgradesSavekey, "\": level ",
                                     e.currentUpgrade, " of ", e.data->gameObject()->Path(),
                                     " is outside 0..", most, "; loaded as ", loaded));
    e.currentUpgrade = loaded;
  }
  if (pompUpgrades.size() < 3) pompUpgrades.resize(3, false);
}

void UpgradeSaves::Apply() {
  // The bonus is added to the authored base values once per character, even when two
  // entries name the same one.
  std::vector<const CharacterData*> applied;
  for (const UpgradeSavesData& e : upgradeSaves) {
    CharacterData* data = e.data.Get();
    if (!data || std::find(applied.begin(), applied.end(), data) != applied.end()) continue;
    applied.push_back(data);
    data->currentUpgrades = e.currentUpgrade;
    data->InitializeUpgrades();
  }
}

void UpgradeSaves::ActualizeUpgrades(const CharacterData* data, int currentUpgrades) {
  for (UpgradeSavesData& e : upgradeSaves)
    if (e.data.Get() == data) e.currentUpgrade = currentUpgrades;
}

void UpgradeSaves::Remember() {
  _storedLevels.resize(upgradeSaves.size());
  for (size_t i = 0; i < upgradeSaves.size(); ++i) _storedLevels[i] = upgradeSaves[i].currentUpgrade;
  _storedPomps = pompUpgrades;
}

bool UpgradeSaves::ChangedSinceStore() const {
  if (_storedLevels.size() != upgradeSaves.size() || _storedPomps != pompUpgrades) return true;
  for (size_t i = 0; i < upgradeSaves.size(); ++i)
    if (_storedLevels[i] != upgradeSaves[i].currentUpgrade) return true;
  return false;
}

void UpgradeSaves::Store() {
  engine::SaveStore::Main().SaveRecord(UpgradesSavekey, *this, {"upgradeSaves", "pompUpgrades"});
  Remember();
}

void UpgradeSaves::LateUpdate() {
  // A level or an automation bought this frame reaches the file with the money paid.
  if (ChangedSinceStore()) Store();
}

void UpgradeSaves::OnApplicationPause(bool paused) {
  if (paused) Store();
}

void UpgradeSaves::OnApplicationQuit() {
  Store();
}

void UpgradeSaves::Serialize(engine::Archive& a) {
  a("upgradeSaves", upgradeSaves)("pompUpgrades", pompUpgrades);
}
