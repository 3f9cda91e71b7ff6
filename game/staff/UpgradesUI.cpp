#include "game/staff/UpgradesUI.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "game/feedback/Floater.h"
#include "game/staff/PompUpgrade.h"
#include "game/staff/UpgradeSaves.h"

MEADOW_COMPONENT(UpgradesUI);

void UpgradesUI::Awake() {
  _instance = this;
  UIPanel::Awake();
}

void UpgradesUI::Start() {
  // Automations bought in earlier runs work again from the first frame.
  UpgradeSaves* saves = UpgradeSaves::Instance();
  if (!saves) return;
  for (size_t i = 0; i < pompUpgrades.size() && i < saves->pompUpgrades.size(); ++i)
    if (saves->pompUpgrades[i] && pompUpgrades[i]) pompUpgrades[i]->OnBuyUpgrade();
}

void UpgradesUI::AnimateFinger(bool state) {
  if (!finger) return;
  finger->gameObject()->SetActive(state);
  finger->Animate = state;
}

bool UpgradesUI::FingerAnimated() const {
  return (finger && finger->gameObject()->activeSelf()) || IsOpen();
}

void UpgradesUI::Serialize(engine::Archive& a) {
  a("pompUpgrades", pompUpgrades)("finger", finger);
}
