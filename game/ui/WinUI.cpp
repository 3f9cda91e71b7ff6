/*
 * Subscribes to the win event while enabled, keeping the token that OnDisable needs to
 * unsubscribe. The event switches the panel, plays the feedback, starts the reward count and pays
 * the wallet.
 */
#include "game/ui/WinUI.h"

#include <cmath>
#include <string>

#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/core/EventsHolder.h"
#include "game/shop/MoneyManager.h"

MEADOW_COMPONENT(WinUI);
MEADOW_METHOD(WinUI, ShowWinPanel);

void WinUI::OnEnable() {
  UIPanel::OnEnable();
  if (auto* events = EventsHolder::Instance())
    _token = events->WinEvent.AddListener([this](const engine::EventArg&) { ShowWinPanel(); });
}

void WinUI::OnDisable() {
  UIPanel::OnDisable();
  if (auto* events = EventsHolder::Instance()) events->WinEvent.RemoveListener(_token);
}

void WinUI::ShowWinPanel() {
  SwitchPanel(0.5f);
  if (showPanelFeedback) showPanelFeedback->Play();
  // Only the label counts up: ceil shows 12.3 as 13, while the wallet gets the whole 50 at once
  // below.
  engine::Tweens::Value(this, 0, 50, 1, [this](float v) {
    if (rewardLable)
      rewardLable->text = "+ " + std::to_string(static_cast<int>(std::ceil(v))) + " <sprite=0>";
  });
  if (auto* wallet = MoneyManager::Instance()) wallet->AddMoney(50);
}

void WinUI::Serialize(engine::Archive& a) {
  a("rewardLable", rewardLable)("showPanelFeedback", showPanelFeedback);
}
