/*
 * Turns the log kept by an AutoPlayer into a JSON balance section, judges it against the pacing
 * limits in the header, and delivers it as a file with a plot or as printed text. Balance()
 * gathers the figures; Write() adds them to the run report's snapshot and hands the same section
 * to MoneyPlot, while Print() passes them to PrintBalance(). PrintBalance() sees only the JSON, so
 * it depends on the key names Balance() writes. Times are game seconds, and -1 marks an event that
 * has not happened.
 */
#include "app/BalanceReport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/MoneyPlot.h"
#include "app/RunReport.h"
#include "engine/base/Log.h"
#include "engine/serialize/JsonFile.h"
#include "game/autoplay/AutoPlayer.h"

using nlohmann::json;

namespace BalanceReport {

json Balance(engine::World& world) {
  json b;
  const AutoPlayer* player = world.FindSystem<AutoPlayer>();
  if (!player) return b;
  const BalanceLog& log = player->log();
  b["gameSeconds"] = world.time().time;
  b["complete"] = log.complete();
  b["stepCount"] = log.stepCount();
  json steps = json::array();
  double previous = 0, firstShopEnd = -1, longestWait = 0;
  std::string firstShop;
  for (const BalanceLog::Step& s : log.steps()) {
    // A step's duration runs from the end of the step before it, the first one's from 0: steps
    // ending at 40 and 100 s last 40 and 60 s.
    steps.push_back({{"step", s.index},
                     {"shop", s.shop},
                     {"time", s.time},
                     {"duration", s.time - previous},
                     {"waiting", s.waiting},
                     {"stations", s.stations}});
    previous = s.time;
    longestWait = std::max(longestWait, s.waiting);
    if (firstShop.empty()) firstShop = s.shop;
    // Overwritten by each later step of the same shop, so it ends as the time of that shop's last
    // logged step.
    if (s.shop == firstShop) firstShopEnd = s.time;
  }
  b["steps"] = steps;
  json purchases = json::array(), hires = json::array();
  for (const BalanceLog::Purchase& p : log.purchases()) {
    // Stations and hires share one log list; the worker flag sorts them, and each array keeps the
    // log's order, which the firstPurchase lookup below relies on.
    json j = {{"time", p.time}, {"station", p.station}, {"shop", p.shop}, {"price", p.price}};
    (p.worker ? hires : purchases).push_back(j);
  }
  b["purchases"] = purchases;
  b["workersHired"] = hires;
  json money = json::array();
  for (const BalanceLog::Sample& m : log.money()) money.push_back({m.time, m.money});
  b["money"] = money;
  b["waitingSeconds"] = log.waiting();
  b["customersServed"] = log.served();
  b["sales"] = log.sales();
  const double firstPurchase = purchases.empty() ? -1 : purchases[0]["time"].get<double>();
  b["firstPurchase"] = firstPurchase;
  b["firstSale"] = log.firstSale();
  // Shop 1 counts as done when its last step is: the first step of another shop follows it.
  bool firstShopDone = false;
  for (const BalanceLog::Step& s : log.steps())
    firstShopDone = firstShopDone || s.shop != firstShop;
  // A complete log covers a game with a single shop, where no other shop's step ever follows.
  // Steps A at 50, A at 90, B at 200 give 90; A and A alone give -1 until the log is complete.
  firstShopDone = firstShopDone || log.complete();
  b["firstShopDone"] = firstShopDone ? firstShopEnd : -1;
  b["longestStepWait"] = longestWait;
  b["errors"] = engine::Log::Count(engine::LogLevel::Error);
  b["warnings"] = engine::Log::Count(engine::LogLevel::Warning);
  // The >= 0 tests matter: the -1 of an event that never came would otherwise pass as an early
  // time. The limits themselves still count as met.
  json goals = {{"firstPurchaseWithin30s", firstPurchase >= 0 && firstPurchase <= kFirstPurchase},
                {"firstSaleWithin2min", log.firstSale() >= 0 && log.firstSale() <= kFirstSale},
                {"firstShopWithin25min", firstShopDone && firstShopEnd <= kFirstShop},
                {"noStepWaitsOver10min", longestWait <= kStepWait}};
  bool all = true;
  // Folded before "met" is added, so the verdict covers just the goals themselves.
  for (auto& [k, v] : goals.items()) all = all && v.get<bool>();
  goals["met"] = all;
  b["pacing"] = goals;
  return b;
}

// Replaces the last extension alone: runs/a.b.json gives runs/a.b.png.
std::string PlotPath(const std::string& reportPath) {
  return std::filesystem::path(reportPath).replace_extension(".png").string();
}

// The JSON goes first: if it fails no plot is tried, and if the plot fails the JSON file stays on
// disk.
bool Write(engine::World& world, const std::string& path, std::string& error) {
  json r = RunReport::Snapshot(world);
  r["balance"] = Balance(world);
  if (!engine::WriteJsonFile(path, r, 2, error)) return false;
  return MoneyPlot::Write(r["balance"], PlotPath(path), error);
}

namespace {

// Returns a reference into b, or to a static empty value when the key is missing or of the wrong
// kind, so callers can loop without checks. The fallbacks are static because the reference
// outlives this call.
const json& Field(const json& b, const char* key, bool array) {
  static const json noList = json::array(), noMap = json::object();
  const json& fallback = array ? noList : noMap;
  if (!b.contains(key)) return fallback;
  const json& j = b[key];
  return (array ? j.is_array() : j.is_object()) ? j : fallback;
}

}  // namespace

void PrintBalance(const json& b) {
  const json& steps = Field(b, "steps", true);
  auto clock = [](double s) {
    char text[32];
    // Catches the -1 marker; other times drop their fraction, so 125.7 prints as 2:05.
    if (s < 0) return std::string("never");
    std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(s) / 60, static_cast<int>(s) % 60);
    return std::string(text);
  };
  std::printf("Balance of an autoplayed game, %s of game time (%s)\n",
              clock(b.value("gameSeconds", 0.0)).c_str(),
              b.value("complete", false) ? "every step done" : "not finished");
  for (const json& s : steps)
    std::printf("  step %2d %-12s at %7s (%4.0f s, %4.0f s waiting): %s\n", s.value("step", 0),
                s.value("shop", std::string()).c_str(), clock(s.value("time", 0.0)).c_str(),
                s.value("duration", 0.0), s.value("waiting", 0.0),
                [&] {
                  // The returned string is a temporary that lives until the printf call ends,
                  // which keeps its c_str() valid.
                  std::string names;
                  for (const json& n : Field(s, "stations", true))
                    names += (names.empty() ? "" : ", ") + n.get<std::string>();
                  return names;
                }()
                    .c_str());
  std::printf("  steps done: %zu of %d\n", steps.size(), b.value("stepCount", 0));
  std::printf("  first purchase %s, first sale %s, shop 1 done %s\n",
              clock(b.value("firstPurchase", -1.0)).c_str(),
              clock(b.value("firstSale", -1.0)).c_str(),
              clock(b.value("firstShopDone", -1.0)).c_str());
  std::printf("  waiting for money with nothing to do: %.0f s (longest in one step %.0f s)\n",
              b.value("waitingSeconds", 0.0), b.value("longestStepWait", 0.0));
  std::printf("  customers served: %d\n", b.value("customersServed", 0));
  std::string sales;
  for (auto& [good, n] : Field(b, "sales", false).items())
    sales += (sales.empty() ? "" : ", ") + std::to_string(n.get<long long>()) + " " + good;
  std::printf("  sold: %s\n", sales.empty() ? "nothing" : sales.c_str());
  std::string hires;
  for (const json& h : Field(b, "workersHired", true))
    hires += (hires.empty() ? "" : ", ") + h.value("station", std::string()) + " at " +
             clock(h.value("time", 0.0));
  std::printf("  workers hired: %s\n", hires.empty() ? "none" : hires.c_str());
  std::printf("  log: %d warnings, %d errors\n", b.value("warnings", 0), b.value("errors", 0));
  // "met" is left out below because it sums up the other entries and is no goal of its own.
  std::string missed;
  for (auto& [k, v] : Field(b, "pacing", false).items())
    if (k != "met" && !v.get<bool>()) missed += (missed.empty() ? "" : ", ") + k;
  std::printf("  pacing goals: %s\n", missed.empty() ? "all met" : ("missed " + missed).c_str());
}

void Print(engine::World& world) {
  PrintBalance(Balance(world));
}

}  // namespace BalanceReport
