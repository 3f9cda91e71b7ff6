#pragma once

#include <string>

#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/shop/Magazines.h"
#include "game/staff/UpgradeSaves.h"
#include "game/stations/MagazineObjects.h"

namespace test {

// Buys every station of the first shop in a loaded main scene and hires every worker, with
// both of its pumps automated. Left out: the door to the second shop, and the tulip bed and
// vitrine, whose stocking is the player's own work (no worker harvests an automatic bed), so
// that the shop runs with nobody but its staff. The tutorial and the start money are marked
// as done. Writes it all to the main save; false with a message.
inline bool StaffTheFirstShop(engine::World& world, std::string& error) {
  engine::SaveStore& store = engine::SaveStore::Main();
  store.SetBool("START_MONEY_COLLECTED", true);
  store.SetBool("TUTORIALCOMPLETITION_SAVEKEY", true);
  Magazines* registry = Magazines::Instance();
  UpgradeSaves* saves = UpgradeSaves::Instance();
  if (!registry || !saves) {
    error = "the scene has no station registry or upgrade record";
    return false;
  }
  const auto records = registry->magazineObjects;  // buying reports back into the records
  for (const Magazines::MagazineData& r : records) {
    MagazineObjects* station = r.magazineObject.Get();
    if (!station || station->IsBought()) continue;
    const std::string path = station->gameObject()->Path();
    if (path.rfind("FlowerMarket/", 0) != 0 || path == "FlowerMarket/GiftShopDoor" ||
        path.find("/Tulip") != std::string::npos)
      continue;
    station->OnBuy();
  }
  saves->pompUpgrades = {true, true, false};
  world.Step(0.1f);
  registry->Store();
  saves->Store();
  return true;
}

}  // namespace test
