/*
 * Pays out a one-time pile of money on contact with the player. Awake reads the saved flag and
 * hides a pile already collected; OnTriggerEnter sums the child pickups, credits the wallet and
 * saves the flag in one batch, then sends the pickups to the player.
 */
#include "game/stations/MoneyFromStart.h"

#include "engine/physics/Collider.h"
#include "engine/save/SaveFrameSystem.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "game/player/PlayerController.h"
#include "game/shop/Money.h"
#include "game/shop/MoneyManager.h"
#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(MoneyFromStart);

void MoneyFromStart::Awake() {
  world().System<engine::SaveFrameSystem>();
  collected = engine::SaveStore::Main().GetBool(moneyCollectedSaveKey, false);
  if (collected) gameObject()->SetActive(false);
}

int MoneyFromStart::PileWorth() const {
  int worth = 0;
  for (const Money* money : gameObject()->GetComponentsInChildren<Money>())
    worth += money->moneyMultiplier;
  return worth;
}

void MoneyFromStart::OnTriggerEnter(engine::Collider& other) {
  if (collected) return;
  auto* player = other.gameObject()->GetComponent<PlayerController>();
  if (!player) return;
  MoneyManager* wallet = MoneyManager::Instance();
  // Without a wallet the pile stays where it is, still to be collected.
  if (!wallet) return;
  // Set before paying, so a second contact while the pickups still fly returns at the top.
  collected = true;
  engine::SaveStore& store = engine::SaveStore::Main();
  store.BeginBatch();
  // The sum has to be taken before the loop below zeroes the multipliers: three pickups of 5 pay
  // 15 here but would pay 0 afterwards.
  wallet->AddPickupMoney(static_cast<float>(PileWorth()));
  store.SetBool(moneyCollectedSaveKey, true);
  store.CommitBatch();
  // Paid already: the pickups' flights add nothing more.
  for (Money* money : gameObject()->GetComponentsInChildren<Money>()) {
    money->moneyMultiplier = 0;
    money->CollectMoney(player->transform());
  }
  Tutorial::Report(Tutorial::TutorialPath::CollectMoney);
}

void MoneyFromStart::Serialize(engine::Archive& a) {
  a("collected", collected);
}
