#pragma once

#include "game/stations/MagazineObjects.h"

class MagazineManager;

// The door to another shop: buying it opens that shop.
class NewMagazineBuyObject : public MagazineObjects {
 public:
  engine::Ref<MagazineManager> _manager;

  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
  void Serialize(engine::Archive& a) override;
};
