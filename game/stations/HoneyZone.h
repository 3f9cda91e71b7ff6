#pragma once

#include "game/stations/MagazineObjects.h"

// A honey zone that is not a bed: a station that only reports a tutorial step.
class HoneyZone : public MagazineObjects {
 public:
  HoneyZone() { objectsCount = 1; }
  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
};
