#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/scene/World.h"

// The balance report of an autoplayed game: the run report with a "balance" section
// (progress step times, the wallet over time, waiting, customers, sales, hires), checked
// against the pacing goals, and a plot of the money curve written beside it.
namespace BalanceReport {

// The pacing goals a new game is held to, in game seconds.
constexpr double kFirstPurchase = 30, kFirstSale = 120, kFirstShop = 25 * 60, kStepWait = 10 * 60;

nlohmann::json Balance(engine::World& world);
// Writes FILE.json and FILE.png beside it; false with a message when either fails.
bool Write(engine::World& world, const std::string& path, std::string& error);
// The plot's file for a report's: the same name with ".png".
std::string PlotPath(const std::string& reportPath);
// A human account of the balance section, and whether the pacing goals are met.
void Print(engine::World& world);
void PrintBalance(const nlohmann::json& balance);

}  // namespace BalanceReport
