#pragma once

#include <string>

#include "engine/scene/Component.h"

// Speed, stack capacity, upgrade level and prices of a character (the player, a worker).
// MovementSpeed and InventoryCapacity hold the effective values, level bonus included.
class CharacterData : public engine::Component {
 public:
  std::string name = "Character";
  float MovementSpeed = 1;
  int InventoryCapacity = 4;
  int maximumUpgrades = 3;
  int currentUpgrades = 0;
  std::string uiUpgradeImage;
  float hirePrice = 0;
  float upgradePrice = 0;
  float nextUpgradeCostOffset = 0;

  // The hire price before hiring, the next upgrade's price after.
  float GetActualPrice(bool isBougth) const;
  // Adds the bonus of the level just loaded into currentUpgrades.
  void InitializeUpgrades();
  // One level up, clamped to maximumUpgrades.
  void Upgrade();

  void Serialize(engine::Archive& a) override;

 private:
  void ApplyBonus(int level, int sign);
};
