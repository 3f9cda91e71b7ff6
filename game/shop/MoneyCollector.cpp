/*
 * Starts the money piles of up to two stations when the player enters the zone and stops them when
 * the player leaves. The collecting flag ties the three trigger handlers together: enter sets it,
 * exit clears it, and stay acts only while it is false. Colliders without a PlayerController are
 * ignored throughout.
 */
#include "game/shop/MoneyCollector.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "game/player/PlayerController.h"
#include "game/shop/MoneyPile.h"
#include "game/stations/MagazineObjects.h"

MEADOW_COMPONENT(MoneyCollector);

namespace {
MoneyPile* PileOf(const engine::Ref<MagazineObjects>& station) {
  // Gives nullptr both for an empty reference and for a station that keeps no pile, so either slot
  // may stay unset.
  return dynamic_cast<MoneyPile*>(station.Get());
}
PlayerController* PlayerOf(engine::Collider& other) {
  return other.gameObject()->GetComponent<PlayerController>();
}
}  // namespace

void MoneyCollector::Init(MagazineObjects* cassaObject, MagazineObjects* exportMachineObject) {
  casa = cassaObject;
  exportMachine = exportMachineObject;
  // If the player is already inside, no new enter event comes; the cleared flag lets the next stay
  // event start the new stations' piles.
  collecting = false;
}

void MoneyCollector::OnTriggerEnter(engine::Collider& other) {
  PlayerController* player = PlayerOf(other);
  if (!player) return;
  collecting = true;
  if (MoneyPile* pile = PileOf(exportMachine)) pile->StartCollecting(player->transform());
  if (MoneyPile* pile = PileOf(casa)) pile->StartCollecting(player->transform());
}

void MoneyCollector::OnTriggerStay(engine::Collider& other) {
  if (collecting) return;
  PlayerController* player = PlayerOf(other);
  if (!player) return;
  collecting = true;
  if (MoneyPile* pile = PileOf(casa)) pile->StartCollecting(player->transform());
  if (MoneyPile* pile = PileOf(exportMachine)) pile->StartCollecting(player->transform());
}

void MoneyCollector::OnTriggerExit(engine::Collider& other) {
  if (!PlayerOf(other)) return;
  collecting = false;
  if (MoneyPile* pile = PileOf(casa)) pile->StopCollecting();
  if (MoneyPile* pile = PileOf(exportMachine)) pile->StopCollecting();
}

void MoneyCollector::Serialize(engine::Archive& a) {
  a("casa", casa)("export", exportMachine)("collecting", collecting);
}
