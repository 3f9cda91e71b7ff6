/*
 * Rebuilds from the records in the world what the collected money went into, and returns the sums
 * with the difference left over. Station records give pads, stations and hires; the upgrade saves
 * give character levels and automations. Prices come from the live objects, so changing a price
 * also changes what past purchases count for.
 */
#include "app/SaveLedger.h"

#include <set>

#include "game/player/CharacterData.h"
#include "game/shop/Magazines.h"
#include "game/shop/MoneyManager.h"
#include "game/staff/PompUpgrade.h"
#include "game/staff/UpgradeSaves.h"
#include "game/staff/UpgradesUI.h"
#include "game/staff/WorkerObject.h"
#include "game/stations/MagazineObjects.h"

using nlohmann::json;

namespace SaveLedger {

json Report(engine::World& world) {
  world.MakeCurrent();
  MoneyManager* wallet = MoneyManager::Instance();
  // Without a wallet the result is JSON null, not an object.
  if (!wallet) return nullptr;
  double paidIn = 0, stations = 0, hires = 0, upgrades = 0, automations = 0;
  if (Magazines* registry = Magazines::Instance())
    for (const Magazines::MagazineData& rec : registry->magazineObjects) {
      MagazineObjects* station = rec.magazineObject.Get();
      if (auto* post = dynamic_cast<WorkerObject*>(station)) {
        const CharacterData* d = post->GetData();
        if (rec.bought && d) hires += d->hirePrice;
      } else if (rec.bought) {
        stations += station ? station->price : 0;
      } else {
        // For a station, moneyAdded counts only until it is bought; from then on its price stands
        // in.
        paidIn += rec.moneyAdded;
      }
    }
  if (UpgradeSaves* saves = UpgradeSaves::Instance()) {
    // A character listed twice holds one level.
    std::set<const CharacterData*> counted;
    // The first entry for a character sets its level. With upgradePrice 100, nextUpgradeCostOffset
    // 50 and currentUpgrade 3 it adds 100 + 150 + 200 = 450.
    for (const UpgradeSaves::UpgradeSavesData& e : saves->upgradeSaves) {
      const CharacterData* d = e.data.Get();
      if (!d || !counted.insert(d).second) continue;
      // Level i+1 cost the base price and i steps of the offset.
      for (int i = 0; i < e.currentUpgrade; ++i)
        upgrades += d->upgradePrice + d->nextUpgradeCostOffset * static_cast<float>(i);
    }
    // Flags and offers pair up by index, so both lists must keep the same order.
    if (UpgradesUI* window = UpgradesUI::Instance())
      for (size_t i = 0; i < saves->pompUpgrades.size() && i < window->pompUpgrades.size(); ++i)
        if (const PompUpgrade* offer = window->pompUpgrades[i].Get();
            offer && saves->pompUpgrades[i])
          automations += offer->price;
  }
  const double collected = wallet->collectedMoney(), money = wallet->Money();
  return {{"collected", collected},
          {"wallet", money},
          {"paidIntoPads", paidIn},
          {"stationsBought", stations},
          {"hires", hires},
          {"upgrades", upgrades},
          {"automations", automations},
          {"balance", collected - money - paidIn - stations - hires - upgrades - automations}};
}

}  // namespace SaveLedger
