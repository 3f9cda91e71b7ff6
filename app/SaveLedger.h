#pragma once

#include <nlohmann/json.hpp>

#include "engine/scene/World.h"

// The money of the whole game as the save holds it: everything ever collected against the
// wallet, the money paid into pads, the prices of the bought stations, and the prices of
// the hires, upgrades and pump automations owned. Nothing is lost while `balance` is 0.
// Purchases paid with a rewarded ad cost no money but count here at their price.
namespace SaveLedger {
nlohmann::json Report(engine::World& world);
}
