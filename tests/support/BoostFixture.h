#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/staff/Manager.h"
#include "game/staff/ManagersSpawner.h"

namespace test {

// A running boost of one kind for an hour, as if its offer had just been paid: a spawner
// with one kind on offer and a bare manager (no agent, so it stands where it appears).
inline ManagersSpawner* RunBoost(engine::World& w, Utils::ManagerType type, float multiplier) {
  engine::GameObject* boosts = w.CreateObject("boosts");
  auto* spawner = boosts->AddComponent<ManagersSpawner>();
  spawner->boostTime = 3600;
  spawner->managersToSpawn = {{type, multiplier}};
  engine::GameObject* manager = w.CreateObject("manager template", boosts->transform());
  manager->SetActive(false);
  spawner->managerPrefab = manager->AddComponent<Manager>();
  spawner->managerInstantiatePosition = boosts->transform();
  spawner->SpawnManager();
  spawner->EnableBoost();
  return spawner;
}

}  // namespace test
