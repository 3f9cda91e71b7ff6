#pragma once

#include <vector>

#include "engine/scene/Object.h"
#include "game/ui/UIPanel.h"

class Floater;
class PompUpgrade;

// The upgrades window: hires, worker upgrades and pump automations. This holds what the
// rest of the game already talks to (the hint finger on its button, the pump offers and
// the restoring of bought automations); its rows and purchases come with the staff.
class UpgradesUI : public UIPanel {
 public:
  static constexpr const char* upgradeTutorialFinger = "UPGRADETUTORIALFINGER_SAVEKEY";

  // Index i matches flag i of UpgradeSaves.pompUpgrades.
  std::vector<engine::Ref<PompUpgrade>> pompUpgrades;
  engine::Ref<Floater> finger;

  // The window of the scene, or nullptr.
  static UpgradesUI* Instance() { return _instance.Get(); }

  void AnimateFinger(bool state);
  // The finger is shown or the window is open: no hint is needed.
  bool FingerAnimated() const;

  void Awake() override;
  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  static inline engine::Ref<UpgradesUI> _instance;
};
