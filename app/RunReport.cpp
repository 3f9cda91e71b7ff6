/*
 * Collects the state of a world into one JSON run report, writes it to a file, and prints a short
 * account of such a report. Snapshot() asks the scene's managers, ledgers and objects and fills
 * the sections through the helpers above it; it is meant to work with parts missing, such as a
 * scene without a wallet. Print() reads only the JSON, whether fresh or loaded by Summarize(), so
 * a key renamed on one side must be renamed on the other. Several sections carry a balance that is
 * 0 when the accounts agree. FrameTimer supplies the frame durations shown in the report.
 */
#include "app/RunReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/SaveLedger.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/JsonFile.h"
#include "game/core/CollectableObject.h"
#include "game/core/ObjectSettings.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/CharacterData.h"
#include "game/player/PlayerController.h"
#include "game/player/SimpleJoystick.h"
#include "game/shop/CassaObject.h"
#include "game/shop/CustomerWatch.h"
#include "game/shop/GoodsLedger.h"
#include "game/shop/MagazineManager.h"
#include "game/shop/Magazines.h"
#include "game/shop/MoneyManager.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/stations/MagazineObjects.h"
#include "game/stations/ObjectCreatorMachine.h"

using nlohmann::json;

// Marks the start of a frame on the steady clock, which does not jump when the system time is
// changed.
void FrameTimer::BeginFrame(engine::World&) {
  start_ = std::chrono::steady_clock::now();
  open_ = true;
}

void FrameTimer::EndFrame(engine::World&) {
  // An end without a matching begin records nothing, for instance when the timer joins in the
  // middle of a frame; it would otherwise measure from a stale start.
  if (!open_) return;
  open_ = false;
  frameTimes_.Add(
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count());
}

namespace {

template <class E>
const char* NameOf(E value) {
  // As a size_t a negative value becomes huge, so the single bounds check covers both ends. An
  // enum without a name table, or a value outside it, gives "?".
  const auto i = static_cast<size_t>(value);
  return engine::EnumNames<E>::names && i < engine::EnumNames<E>::count
             ? engine::EnumNames<E>::names[i]
             : "?";
}

// An array in the order x, y, z; Print() relies on that order when it picks x and z.
json Place(const glm::vec3& at) {
  return {at.x, at.y, at.z};
}

// Every desk with its pile and queue, and the sales of the cash desks together.
json DeskReport(engine::World& world) {
  json desks = json::array();
  int sales = 0;
  long long dropped = 0;
  for (CassaObject* desk : world.FindObjectsOfType<CassaObject>(true)) {
    desks.push_back({{"desk", desk->gameObject()->Path()},
                     {"wrapper", desk->wrapper},
                     {"bought", desk->IsBought()},
                     {"pile", desk->pileCount()},
                     {"queue", desk->queueLength()},
                     {"served", desk->salesCount()},
                     {"moneyDropped", desk->moneyDropped()}});
    // Wrapper desks appear in the list but stay out of the totals, so "sales" covers the cash
    // desks alone.
    if (!desk->wrapper) {
      sales += desk->salesCount();
      dropped += desk->moneyDropped();
    }
  }
  // Two top-level keys in one object; Snapshot() merges them into the report instead of nesting
  // them.
  return {{"desks", desks}, {"sales", {{"count", sales}, {"moneyDropped", dropped}}}};
}

// Where every item came from and where it is or went; the account balances at 0.
json GoodsReport(engine::World& world) {
  // The ledger holds running counts of what happened to items, while the census counts where items
  // are now. The balance is the expected number less the number found, so a positive value means
  // items are missing and a negative one that there are too many.
  const GoodsLedger& l = GoodsLedger::Of(world);
  const GoodsLedger::Census c = GoodsLedger::Count(world);
  return {{"grown", l.grown}, {"restored", l.restored}, {"made", l.made},
          {"consumed", l.consumed}, {"sold", l.sold}, {"exported", l.exported},
          {"thrown", l.thrown}, {"discarded", l.discarded},
          {"onBeds", c.beds}, {"carried", c.carried}, {"onVitrines", c.vitrines},
          {"inMachines", c.machines}, {"inExportMachine", c.exportMachine},
          {"withCustomers", c.customers}, {"inBouquets", c.bouquets},
          {"elsewhere", c.elsewhere}, {"balance", l.Expected() - c.total()}};
}

// The wallet's account of the run, and the pickups' (laid out = landed + still lying).
json MoneyReport(engine::World& world, MoneyManager* wallet) {
  // Needs no wallet for the pickup part: made less credited less still lying. With 10 made, 7
  // credited and 3 lying the balance is 0.
  const GoodsLedger& l = GoodsLedger::Of(world);
  const long long lying = GoodsLedger::Count(world).moneyLying;
  json r = {{"pickupsMade", l.moneyMade}, {"pickupsCredited", l.moneyCredited},
            {"pickupsLying", lying}, {"pickupsBalance", l.moneyMade - l.moneyCredited - lying}};
  // Without a wallet the object ends here and has no "balance" key, which is how Print() knows to
  // leave out the money account line.
  if (!wallet) return r;
  using S = MoneyManager::Spending;
  const double stations = wallet->spentThisRun(S::Station), hires = wallet->spentThisRun(S::Hire),
               upgrades = wallet->spentThisRun(S::Upgrade),
               automations = wallet->spentThisRun(S::Automation);
  // What was loaded and collected must equal what is left and spent: 100 loaded + 50 collected -
  // 30 in the wallet - 120 spent gives 0. A new kind of spending has to be listed and subtracted
  // here too, or the balance will show it as missing money.
  r.update({{"loaded", wallet->loadedMoney()}, {"collected", wallet->addedThisRun()},
            {"spentOnStations", stations}, {"spentOnHires", hires},
            {"spentOnUpgrades", upgrades}, {"spentOnAutomations", automations},
            {"wallet", wallet->Money()},
            {"balance", wallet->loadedMoney() + wallet->addedThisRun() - wallet->Money() -
                            stations - hires - upgrades - automations}});
  return r;
}

json WorkersReport(engine::World& world) {
  json workers = json::array();
  for (WorkerBehaviour* w : world.FindObjectsOfType<WorkerBehaviour>(true)) {
    // A worker is reported under its parent's path when it has a parent, and under its own
    // otherwise.
    const engine::Transform* post = w->transform()->parent();
    // The position is the worker's own even when the name comes from the parent. A worker without
    // an objectsHolder reports a capacity of 0.
    workers.push_back({{"worker", (post ? post : w->transform())->gameObject()->Path()},
                       {"hired", w->hired()}, {"pickups", w->pickups()},
                       {"deliveries", w->deliveries()}, {"arrivals", w->arrivals()},
                       {"carrying", w->ObjectsCountInHand()},
                       {"capacity", w->objectsHolder ? w->objectsHolder->Capacity() : 0},
                       {"state", NameOf(w->state())},
                       {"at", Place(w->transform()->position())},
                       {"waitingForTarget", w->waitingForTarget()}});
  }
  return workers;
}

// What each creator machine holds now: a machine with inputs, room for products and no
// cycle running has stalled.
json MachinesReport(engine::World& world) {
  // Machines not yet bought are listed too, with the flag that lets Print() leave them out.
  json machines = json::array();
  for (ObjectCreatorMachine* m : world.FindObjectsOfType<ObjectCreatorMachine>(true))
    machines.push_back({{"machine", m->gameObject()->Path()},
                        {"bought", m->IsBought()},
                        {"inputs", m->inputCount()},
                        {"products", m->productCount()},
                        {"capacity", m->objectsCount},
                        {"producing", m->producing()},
                        {"made", m->productsMade()}});
  return machines;
}

}  // namespace

namespace RunReport {

json Snapshot(engine::World& world) {
  // The Instance() calls below take no world argument, so the world to report on is made current
  // before any of them.
  world.MakeCurrent();
  json r;
  r["scene"] = world.sceneName();
  r["gameSeconds"] = world.time().time;
  MoneyManager* wallet = MoneyManager::Instance();
  // A missing wallet is written as null, not 0, so that a reader can tell it from an empty one.
  // The wallet pointer is used again further down and may be null there as well.
  r["money"] = wallet ? json(wallet->Money()) : json(nullptr);

  json stations = json::array();
  if (Magazines* registry = Magazines::Instance())
    for (const Magazines::MagazineData& rec : registry->magazineObjects) {
      // The station may be gone while its record remains. The record is still listed, with empty
      // names and price 0, because its bought and paid state is of use by itself.
      MagazineObjects* station = rec.magazineObject.Get();
      stations.push_back({{"station", station ? station->gameObject()->Path() : ""},
                          {"type", station ? station->type().name : ""},
                          {"price", station ? station->price : 0},
                          {"bought", rec.bought},
                          {"canBuy", rec.canBuy},
                          {"moneyAdded", rec.moneyAdded},
                          {"currentObjectsCount", rec.currentObjectsCount}});
    }
  r["stations"] = stations;

  json shops = json::array();
  if (Magazines* registry = Magazines::Instance())
    for (const auto& shop : registry->magazineList) {
      // Empty slots in the shop list are skipped, so positions in the report need not match those
      // in the registry.
      if (!shop) continue;
      shops.push_back({{"shop", shop->magazineName},
                       {"customersCreated", shop->customersCreated},
                       {"customersServed", shop->customersServed},
                       {"customersGone", shop->customersGone},
                       {"servedOrdersValue", shop->servedOrdersValue},
                       {"customersInShop", shop->wisitorsCount}});
    }
  r["shops"] = shops;
  r["moneyFromPickups"] = wallet ? json(wallet->earnedFromPickups()) : json(0);

  json carried = json::object();
  int carriedTotal = 0;
  // Counts what the player's holder has, by the name of the good: a name seen for the first time
  // starts from 0 and becomes 1. Items without settings are gathered under "(no good)", so the
  // counts still add up to carriedTotal. With no player or no holder the map stays empty and the
  // total 0.
  if (auto* player = world.FindObjectOfType<PlayerController>())
    if (ObjectsHolder* holder = player->holder())
      for (const auto& item : holder->objects()) {
        if (!item) continue;
        const ObjectSettings* good = item->Settings();
        const std::string name = good ? good->name() : "(no good)";
        carried[name] = carried.value(name, 0) + 1;
        ++carriedTotal;
      }
  r["carried"] = carried;
  r["carriedTotal"] = carriedTotal;
  // Without a player the key is left out altogether, since no position could stand for "none".
  if (auto* player = world.FindObjectOfType<PlayerController>()) {
    const glm::vec3 at = player->transform()->position();
    r["player"] = {at.x, at.y, at.z};
  }
  // update() adds the "desks" and "sales" keys at the top level of the report.
  r.update(DeskReport(world));
  r["ledger"] = SaveLedger::Report(world);
  // This section exists only when the world runs a CustomerWatch. The counts and the stuck list
  // come from the same Report() call, so they describe the same moment.
  if (auto* watch = world.FindSystem<CustomerWatch>()) {
    const CustomerWatch::Account a = watch->Report(world);
    r["customers"] = {{"inShops", a.inShops},
                      {"walking", a.walking},
                      {"taking", a.taking},
                      {"queued", a.queued},
                      {"stuck", a.stuck},
                      {"waitingForStock", a.waitingForStock},
                      {"longestStockWaitSeconds", a.longestStockWaitSeconds},
                      {"longestStillSeconds", a.longestStillSeconds},
                      {"longestQueuedSeconds", a.longestQueuedSeconds},
                      {"unaccounted", a.unaccounted},
                      {"longestStill", a.longestStill}};
    // One entry for each stuck customer, with the station nearest to it and that station's item
    // count and distance, to show what it may be standing at.
    json stuck = json::array();
    for (const CustomerWatch::Stuck& c : a.stuckList)
      stuck.push_back({{"at", Place(c.at)},
                       {"state", NameOf(c.state)},
                       {"stillSeconds", c.stillSeconds},
                       {"shop", c.shop},
                       {"wants", c.wants},
                       {"target", c.target},
                       {"nearest", {{"station", c.nearest},
                                    {"distance", c.nearestDistance},
                                    {"count", c.nearestCount}}}});
    r["customers"]["stuckList"] = stuck;
  }
  r["goods"] = GoodsReport(world);
  r["moneyAccount"] = MoneyReport(world, wallet);
  r["workers"] = WorkersReport(world);
  r["machines"] = MachinesReport(world);

  r["log"] = {{"warnings", engine::Log::Count(engine::LogLevel::Warning)},
              {"errors", engine::Log::Count(engine::LogLevel::Error)}};

  // An empty histogram takes the place of a missing timer, so "frames" has the same keys either
  // way.
  const engine::TimeHistogram none;
  const auto* timer = world.FindSystem<FrameTimer>();
  const engine::TimeHistogram& h = timer ? timer->frameTimes() : none;
  r["frames"] = {{"count", h.count()},
                 {"meanMs", h.meanMs()},
                 {"medianMs", h.Quantile(0.5)},
                 {"p99Ms", h.Quantile(0.99)},
                 {"maxMs", h.maxMs()}};
  return r;
}

// The 2 is the indent of the JSON; a failed write returns false with the reason in error.
bool Write(engine::World& world, const std::string& path, std::string& error) {
  return engine::WriteJsonFile(path, Snapshot(world), 2, error);
}

// Returns a process exit code: 0 after printing, 1 when the file cannot be read, is not an object
// or holds a value of the wrong type.
int Summarize(const std::string& path) {
  json r;
  std::string error;
  if (!engine::ReadJsonFile(path, r, error) || !r.is_object()) {
    // The error text is empty when the file parsed well but its top level is no object, so the
    // brackets are printed only when there is something to put in them.
    std::fprintf(stderr, "meadow: %s: not a run report%s\n", path.c_str(),
                 error.empty() ? "" : (" (" + error + ")").c_str());
    return 1;
  }
  // A hand-edited report may hold any type under a known key.
  try {
    // The value() calls in Print() throw when a known key holds a type that does not convert.
    // Lines printed before that point have already gone to stdout.
    Print(r);
  } catch (const json::exception& e) {
    std::fprintf(stderr, "meadow: %s: not a run report (%s)\n", path.c_str(), e.what());
    return 1;
  }
  return 0;
}

void Print(const json& r) {
  // Takes numbers of either kind and gives the fallback for null or another type. Fetching a key
  // as value(key, json()) and passing it here tolerates a wrong type, where value(key, 0.0) would
  // throw.
  auto num = [](const json& j, double fallback = 0) {
    return j.is_number() ? j.get<double>() : fallback;
  };
  std::printf("Run of %.0f s of game time (scene \"%s\")\n", num(r.value("gameSeconds", json())),
              r.value("scene", std::string("?")).c_str());
  const json money = r.value("money", json());
  // Rounded up to whole money, so 12.2 shows as 13; null means that the snapshot found no wallet.
  if (money.is_number())
    std::printf("  money: %.0f\n", std::ceil(money.get<double>()));
  else
    std::printf("  money: no wallet in the scene\n");
  std::vector<std::string> bought, forSale;
  // The empty values must outlive the loops below, because the list lookup and the carried map
  // hand out references to them.
  const json noList = json::array(), noMap = json::object();
  // The list under `key`, or an empty one when the report has none there.
  auto listAt = [&](const json& o, const char* key) -> const json& {
    // Returns a reference into o, so o has to be a named value that stays alive, not a temporary.
    return o.is_object() && o.contains(key) && o[key].is_array() ? o[key] : noList;
  };
  // The last part of the scene path under `key`: the station's own name.
  auto nameAt = [](const json& o, const char* key) {
    // "Shop/Bed 1" gives "Bed 1". Without a slash find_last_of returns npos, and npos + 1 wraps to
    // 0, which keeps the whole text.
    const std::string path = o.value(key, std::string("?"));
    return path.substr(path.find_last_of('/') + 1);
  };
  for (const json& s : listAt(r, "stations")) {
    // value() throws on anything but an object, so other entries are passed over here and in the
    // loops below.
    if (!s.is_object()) continue;
    const std::string name = nameAt(s, "station");
    // A bought station shows its item count, one for sale the money already paid towards it, each
    // only when above 0. Bought is tested first, and a station that is neither appears in no list.
    const int count = s.value("currentObjectsCount", 0), paid = s.value("moneyAdded", 0);
    if (s.value("bought", false))
      bought.push_back(count > 0 ? name + " (" + std::to_string(count) + " items)" : name);
    else if (s.value("canBuy", false))
      forSale.push_back(paid > 0 ? name + " (" + std::to_string(paid) + " paid)" : name);
  }
  // Joins with commas and says "none" for an empty list, so the lines that use it always have
  // something after the colon.
  auto list = [](const std::vector<std::string>& v) {
    std::string out;
    for (const auto& s : v) out += (out.empty() ? "" : ", ") + s;
    return out.empty() ? std::string("none") : out;
  };
  std::printf("  stations bought: %s\n", list(bought).c_str());
  std::printf("  for sale: %s\n", list(forSale).c_str());
  for (const json& s : listAt(r, "shops")) {
    if (!s.is_object()) continue;
    std::printf("  customers in %s: %d came, %d served, %d gone, %d still in the shop\n",
                s.value("shop", std::string("?")).c_str(), s.value("customersCreated", 0),
                s.value("customersServed", 0), s.value("customersGone", 0),
                s.value("customersInShop", 0));
  }
  std::printf("  money from pickups: %.0f\n", num(r.value("moneyFromPickups", json())));
  std::vector<std::string> goods;
  // Refers to the report's own map or to the empty one, so a missing or malformed section prints
  // as "none".
  const json& carried = r.contains("carried") && r["carried"].is_object() ? r["carried"] : noMap;
  for (auto& [good, n] : carried.items())
    goods.push_back(std::to_string(n.is_number() ? n.get<int>() : 0) + " " + good);
  std::printf("  carrying: %s\n", list(goods).c_str());
  const json sales = r.value("sales", json::object());
  if (sales.is_object() && sales.contains("count"))
    std::printf("  sales: %d, %lld money dropped by the desks\n", sales.value("count", 0),
                sales.value("moneyDropped", 0LL));
  std::vector<std::string> piles;
  const json& desks = listAt(r, "desks");
  for (const json& d : desks) {
    // Only cash desks that have been bought have their piles shown; wrapper desks are left out, as
    // they are from the sales total.
    if (!d.is_object() || !d.value("bought", false) || d.value("wrapper", false)) continue;
    piles.push_back(nameAt(d, "desk") + " " + std::to_string(d.value("pile", 0)) + " on its pile, " +
                    std::to_string(d.value("queue", 0)) + " queuing");
  }
  // Tests the desks and not the piles: a scene whose desks are all unbought prints "none", while a
  // report without desks prints no line.
  if (!desks.empty()) std::printf("  desks: %s\n", list(piles).c_str());
  const json people = r.value("customers", json());
  if (people.is_object())
    std::printf(
        "  customers now: %d in the shops (%d walking, %d taking goods, %d of them at an empty "
        "vitrine, %d queuing), %d stuck (longest still %.0f s, longest at an empty vitrine "
        "%.0f s, longest queuing %.0f s), %lld unaccounted\n",
        people.value("inShops", 0), people.value("walking", 0), people.value("taking", 0),
        people.value("waitingForStock", 0), people.value("queued", 0), people.value("stuck", 0),
        num(people.value("longestStillSeconds", json())),
        num(people.value("longestStockWaitSeconds", json())),
        num(people.value("longestQueuedSeconds", json())), people.value("unaccounted", 0LL));
  const std::string still = people.value("longestStill", std::string());
  if (people.value("stuck", 0) > 0 && !still.empty())
    std::printf("  longest still: %s\n", still.c_str());
  for (const json& c : listAt(people, "stuckList")) {
    if (!c.is_object()) continue;
    // Place() wrote x, y, z; the line shows x and z, the position on the ground, so [1, 0, 5]
    // prints as (1.0, 5.0). Any other shape prints zeros.
    const json at = c.value("at", json::array());
    const json near = c.value("nearest", json::object());
    std::string target = c.value("target", std::string());
    // An empty target means that the customer is taking from no station; otherwise the path is cut
    // down to its last part.
    target = target.empty() ? "none" : nameAt(c, "target");
    // Checked for being an object before each use, since a report edited by hand may hold
    // something else under "nearest". An empty name prints as "none".
    const std::string nearest = near.is_object() ? nameAt(near, "station") : "";
    std::printf("    stuck %.0f s in %s at (%.1f, %.1f), %s, wanting %s; taking from %s; "
                "nearest %s (%d items, %.1f m)\n",
                num(c.value("stillSeconds", json())), c.value("shop", std::string("?")).c_str(),
                at.is_array() && at.size() == 3 ? num(at[0]) : 0.0,
                at.is_array() && at.size() == 3 ? num(at[2]) : 0.0,
                c.value("state", std::string("?")).c_str(),
                c.value("wants", std::string("nothing")).c_str(), target.c_str(),
                nearest.empty() ? "none" : nearest.c_str(),
                near.is_object() ? near.value("count", 0) : 0,
                near.is_object() ? num(near.value("distance", json())) : 0.0);
  }
  // The balance is printed with %g and not rounded like the other amounts, so a difference of 0.25
  // stays visible instead of showing as 0.
  const json ledger = r.value("ledger", json());
  if (ledger.is_object())
    std::printf(
        "  ledger: %.0f collected = %.0f in the wallet + %.0f paid into pads + %.0f "
        "stations + %.0f hires + %.0f upgrades + %.0f automations; balance %g\n",
        num(ledger.value("collected", json())), num(ledger.value("wallet", json())),
        num(ledger.value("paidIntoPads", json())), num(ledger.value("stationsBought", json())),
        num(ledger.value("hires", json())), num(ledger.value("upgrades", json())),
        num(ledger.value("automations", json())), num(ledger.value("balance", json())));
  // The balance key marks a complete goods section; without it the line is dropped, as a row of
  // zeros would look like a real count.
  const json items = r.value("goods", json::object());
  if (items.is_object() && items.contains("balance"))
    std::printf("  goods: %lld grown, %lld sold, %lld exported, %lld thrown away; %lld on beds, "
                "%lld carried, %lld on vitrines, %lld with customers; balance %lld\n",
                items.value("grown", 0LL), items.value("sold", 0LL), items.value("exported", 0LL),
                items.value("thrown", 0LL), items.value("onBeds", 0LL), items.value("carried", 0LL),
                items.value("onVitrines", 0LL), items.value("withCustomers", 0LL),
                items.value("balance", 0LL));
  // Present only for a run with a wallet, because MoneyReport() adds "balance" only then. The four
  // kinds of spending are added up into one figure here.
  const json account = r.value("moneyAccount", json::object());
  if (account.is_object() && account.contains("balance"))
    std::printf("  money account: %.0f loaded + %.0f collected - %.0f spent = %.0f in the wallet; "
                "balance %.0f; pickups balance %lld\n",
                num(account.value("loaded", json())), num(account.value("collected", json())),
                num(account.value("spentOnStations", json())) +
                    num(account.value("spentOnHires", json())) +
                    num(account.value("spentOnUpgrades", json())) +
                    num(account.value("spentOnAutomations", json())),
                num(account.value("wallet", json())), num(account.value("balance", json())),
                account.value("pickupsBalance", 0LL));
  // Only hired workers are named, each with its number of deliveries; with none hired the whole
  // line is left out.
  std::vector<std::string> crew;
  for (const json& w : listAt(r, "workers")) {
    if (!w.is_object() || !w.value("hired", false)) continue;
    crew.push_back(nameAt(w, "worker") + " " + std::to_string(w.value("deliveries", 0LL)));
  }
  if (!crew.empty()) std::printf("  worker deliveries: %s\n", list(crew).c_str());
  // Shows each bought machine with its inputs, its products and whether a cycle is running. One
  // that is idle with inputs waiting and few products may have stalled.
  std::vector<std::string> makers;
  for (const json& m : listAt(r, "machines")) {
    if (!m.is_object() || !m.value("bought", false)) continue;
    makers.push_back(nameAt(m, "machine") + " " + std::to_string(m.value("inputs", 0)) + " in, " +
                     std::to_string(m.value("products", 0)) + " out, " +
                     (m.value("producing", false) ? "working" : "idle") + ", " +
                     std::to_string(m.value("made", 0LL)) + " made");
  }
  if (!makers.empty()) std::printf("  machines: %s\n", list(makers).c_str());
  const json log = r.value("log", json::object());
  std::printf("  log: %d warnings, %d errors\n", log.value("warnings", 0), log.value("errors", 0));
  // Frame figures come from FrameTimer; in a run without one they are those of an empty histogram.
  const json f = r.value("frames", json::object());
  std::printf("  logic frame: %d frames, median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              f.value("count", 0), num(f.value("medianMs", json())), num(f.value("p99Ms", json())),
              num(f.value("maxMs", json())));
}

}  // namespace RunReport
