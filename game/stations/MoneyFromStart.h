#pragma once

#include "engine/scene/Component.h"

// The start-money pile: shown until the player has once walked into it. The money lies in
// the pickups under it; walking in pays the whole pile into the wallet and marks it
// collected in one write, and the pickups fly to the player for show. Neither can reach
// the file without the other, so a kill while they fly neither loses nor repeats them.
class MoneyFromStart : public engine::Component {
 public:
  static constexpr const char* moneyCollectedSaveKey = "START_MONEY_COLLECTED";

  bool collected = false;

  // The money of the pickups still in the pile.
  int PileWorth() const;

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Serialize(engine::Archive& a) override;
};
