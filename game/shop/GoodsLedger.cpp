/*
 * Takes stock of the scene by looking at it rather than at the running counters, so the two can be
 * compared. Each active item is placed by climbing its parents to the first known holder, and the
 * worth of loose money is summed separately.
 */
#include "game/shop/GoodsLedger.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/CollectableObject.h"
#include "game/player/PlayerController.h"
#include "game/shop/Bouquet.h"
#include "game/shop/Customer.h"
#include "game/shop/Money.h"
#include "game/stations/MoneyFromStart.h"
#include "game/staff/WorkerBehaviour.h"
#include "game/stations/ExportMachineObject.h"
#include "game/stations/ObjectCreatorMachine.h"
#include "game/stations/ObjectGenerator.h"
#include "game/stations/ObjectVitrine.h"

namespace {

// The nearest holder wins: an item in a bouquet carried by a customer counts under bouquets,
// because the climb meets the bouquet first. The result is never null, as an item with no known
// holder falls to elsewhere.
long long* PlaceOf(const CollectableObject& item, GoodsLedger::Census& c) {
  for (const engine::Transform* t = item.transform()->parent(); t; t = t->parent()) {
    const engine::GameObject* o = t->gameObject();
    if (o->GetComponent<Bouquet>()) return &c.bouquets;
    if (o->GetComponent<Customer>()) return &c.customers;
    if (o->GetComponent<WorkerBehaviour>() || o->GetComponent<PlayerController>())
      return &c.carried;
    if (o->GetComponent<ObjectVitrine>()) return &c.vitrines;
    if (o->GetComponent<ObjectGenerator>()) return &c.beds;
    if (o->GetComponent<ObjectCreatorMachine>()) return &c.machines;
    if (o->GetComponent<ExportMachineObject>()) return &c.exportMachine;
  }
  return &c.elsewhere;
}

}  // namespace

GoodsLedger::Census GoodsLedger::Count(engine::World& world) {
  Census c;
  for (CollectableObject* item : world.FindObjectsOfType<CollectableObject>(true)) {
    // Prefab copies kept for spawning are inactive roots of their own, not goods in play.
    if (!item->gameObject()->activeInHierarchy()) continue;
    // Each item raises exactly one counter, so total() equals the number of active items found.
    ++*PlaceOf(*item, c);
  }
  for (Money* pickup : world.FindObjectsOfType<Money>(false))
    if (!pickup->gameObject()->GetComponentInParent<MoneyFromStart>()) c.moneyLying += pickup->moneyMultiplier;
  return c;
}

long long GoodsLedger::ItemsUnder(const engine::Transform* root) {
  if (!root) return 0;
  // The root itself counts too. Unlike Count, this does not test for activity, so hidden items are
  // included.
  long long n = root->gameObject()->GetComponent<CollectableObject>() ? 1 : 0;
  for (const engine::Transform* child : root->children()) n += ItemsUnder(child);
  return n;
}
