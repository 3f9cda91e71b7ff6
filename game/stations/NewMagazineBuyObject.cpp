/*
 * Passes the station's bought state on to the linked shop manager whenever the station is
 * initialized, after the base set-up; without a manager that step is skipped.
 */
#include "game/stations/NewMagazineBuyObject.h"

#include "engine/serialize/Archive.h"
#include "game/shop/MagazineManager.h"

MEADOW_COMPONENT(NewMagazineBuyObject);

void NewMagazineBuyObject::Initialize(bool bought, bool canBuy, int moneyAdded,
                                      int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  if (_manager) _manager->bought = bought;
}

void NewMagazineBuyObject::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("_manager", _manager);
}
