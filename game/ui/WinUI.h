#pragma once

#include "engine/feedback/FeedbackPlayer.h"
#include "engine/ui/Text.h"
#include "game/ui/UIPanel.h"

// The win window: shows itself on the win event and credits the reward.
class WinUI : public UIPanel {
 public:
  engine::Ref<engine::Text> rewardLable;
  engine::Ref<engine::FeedbackPlayer> showPanelFeedback;

  void ShowWinPanel();

  void OnEnable() override;
  void OnDisable() override;
  void Serialize(engine::Archive& a) override;

 private:
  int _token = 0;
};
