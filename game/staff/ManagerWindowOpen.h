#pragma once

#include <string>

#include "engine/base/Event.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"
#include "game/core/ManagerType.h"
#include "game/ui/UIPanel.h"

// The boost offer: its text shows the boost's icon; the accept button plays a rewarded ad,
// and the reward (which comes after the window has closed) pays for the boost.
class ManagerWindowOpen : public UIPanel {
 public:
  engine::Event<> BuyBoosterEvent;   // the offer was paid
  engine::Event<> CloseWindowEvent;  // the window closed
  engine::Ref<engine::Text> messageLable;
  engine::Ref<engine::Text> boosterPriceLable;  // not written: no price is charged
  std::string pattern;  // the offer text; "<sprite=0>" marks where the boost's icon goes

  void Open(Utils::ManagerType type, int boosterCost);
  void UpdateUI(int spriteType);
  void Close();
  void BuyButtonPressed();
  void OnAddWatched();
  void RemoveAdEvents();
  static std::string ReplaceKey(std::string message, const std::string& key,
                                const std::string& value);

  // Escape closes it as its close button does, so the cycle hears of it.
  void CloseByKey() override { Close(); }
  Utils::ManagerType lastManagerType() const { return _lastManagerType; }

  void Serialize(engine::Archive& a) override;

  static constexpr float kFade = 0.5f;

 private:
  Utils::ManagerType _lastManagerType = Utils::ManagerType::DoubleCustomers;
};
