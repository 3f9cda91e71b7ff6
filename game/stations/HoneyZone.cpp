/*
 * Adds a tutorial report to the base set-up, sent whenever Initialize is called with canBuy true.
 */
#include "game/stations/HoneyZone.h"

#include "game/ui/Tutorial.h"

MEADOW_COMPONENT(HoneyZone);

void HoneyZone::Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) {
  MagazineObjects::Initialize(bought, canBuy, moneyAdded, currentObjectsCount);
  if (canBuy) Tutorial::Report(Tutorial::TutorialPath::StopArrow);
}
