#pragma once

#include "engine/feedback/FeedbackPlayer.h"
#include "game/ui/UIPanel.h"

// The lose window: shows itself on the lose event.
class LoseUI : public UIPanel {
 public:
  engine::Ref<engine::FeedbackPlayer> showPanelFeedback;

  void ShowLosePanel();

  void OnEnable() override;
  void OnDisable() override;
  void Serialize(engine::Archive& a) override;

 private:
  int _token = 0;
};
