#pragma once

#include "game/core/ManagerType.h"
#include "game/core/Singleton.h"

// The boost spawner. This release has no walking managers yet: it only answers the boost
// multipliers (1 while no boost runs), which the customer generator and the desks read.
class ManagersSpawner : public Project::Internal::Singleton<ManagersSpawner> {
 public:
  float GetMultiplierByType(Utils::ManagerType type) const {
    return type == Utils::ManagerType::DoubleCustomers ? _customersMultiplier : _moneyMultiplier;
  }
  // The multiplier of the scene's spawner, 1 when the scene has none.
  static float Multiplier(Utils::ManagerType type) {
    const ManagersSpawner* spawner = Instance();
    return spawner ? spawner->GetMultiplierByType(type) : 1.0f;
  }
  // A running boost's multiplier (1 ends it).
  void SetMultiplier(Utils::ManagerType type, float multiplier) {
    (type == Utils::ManagerType::DoubleCustomers ? _customersMultiplier : _moneyMultiplier) =
        multiplier;
  }

 private:
  float _customersMultiplier = 1;
  float _moneyMultiplier = 1;
};
