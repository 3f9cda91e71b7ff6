#pragma once

#include "engine/scene/Object.h"
#include "game/core/Singleton.h"
#include "game/ui/TargetOrderUI.h"

// Makes the order bubbles: one copy of the template per customer, under its own canvas
// object.
class MainInfoUI : public Project::Internal::Singleton<MainInfoUI> {
 public:
  engine::Ref<TargetOrderUI> orderPrefab;
  float YOffset = 5;

  // nullptr without a template.
  TargetOrderUI* GetOrderUI();

  void Serialize(engine::Archive& a) override;
};
