#include "game/staff/PompUpgrade.h"

#include "engine/serialize/Archive.h"
#include "game/stations/PompObject.h"

MEADOW_COMPONENT(PompUpgrade);

void PompUpgrade::OnBuyUpgrade() {
  if (pomp) pomp->AutomatePomp();
}

void PompUpgrade::Serialize(engine::Archive& a) {
  a("price", price)("pomp", pomp);
}
