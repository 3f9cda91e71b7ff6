/*
 * Computes a character's prices and folds the level bonus into its speed and capacity. Because the
 * fields hold effective values, a level change must take off the old bonus before adding the new
 * one.
 */
#include "game/player/CharacterData.h"

#include <algorithm>

#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(CharacterData);

float CharacterData::GetActualPrice(bool isBougth) const {
  // With upgradePrice 100, nextUpgradeCostOffset 50 and two upgrades bought, the next one costs
  // 100 + 50 * 2 = 200.
  return isBougth ? upgradePrice + nextUpgradeCostOffset * static_cast<float>(currentUpgrades)
                  : hirePrice;
}

void CharacterData::ApplyBonus(int level, int sign) {
  // Integer division raises speed only on even levels: levels 1, 2 and 3 give +0, +1 and +1, while
  // capacity gains the full level.
  MovementSpeed += static_cast<float>(sign * (level / 2));
  InventoryCapacity += sign * level;
}

void CharacterData::InitializeUpgrades() {
  // Adds without removing anything first, so a second call for the same level would count the
  // bonus twice.
  ApplyBonus(currentUpgrades, +1);
}

void CharacterData::Upgrade() {
  const int current = currentUpgrades;
  const int next = std::clamp(current + 1, 0, maximumUpgrades);
  if (next == current) return;
  // From level 1 to 2 with a base capacity of 4, capacity goes 5, 4, 6. The removal must use the
  // old level, before currentUpgrades changes.
  if (current > 0) ApplyBonus(current, -1);
  currentUpgrades = next;
  ApplyBonus(next, +1);
}

void CharacterData::Serialize(engine::Archive& a) {
  a("name", name)("MovementSpeed", MovementSpeed)("InventoryCapacity", InventoryCapacity)(
      "maximumUpgrades", maximumUpgrades)("currentUpgrades", currentUpgrades)(
      "uiUpgradeImage", uiUpgradeImage)("hirePrice", hirePrice)("upgradePrice", upgradePrice)(
      "nextUpgradeCostOffset", nextUpgradeCostOffset);
}
