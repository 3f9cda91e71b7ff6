#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/PanelGroup.h"
#include "game/core/WantedResource.h"
#include "game/ui/TargetOrderRowText.h"

// A customer's order bubble on the screen canvas: it follows the customer's projected
// position and shows the current order line, or the desk the customer is heading to.
class TargetOrderUI : public engine::Component {
 public:
  float offset = 0;  // screen pixels above the customer
  engine::Ref<TargetOrderRowText> rowText;
  engine::Ref<engine::PanelGroup> mainCanvasGroup;
  engine::Ref<engine::GameObject> cassaImage;
  engine::Ref<engine::GameObject> wrappImage;

  void Initialize(const WantedResource& order, engine::Transform* target);
  void ActualizeRow(const WantedResource& order);
  void EnableWrapp();
  void EnableCassa();
  void DisableAll();

  TargetOrderRowText* row() const { return _row.Get(); }
  engine::Transform* target() const { return _target.Get(); }

  void LateUpdate() override;
  void Serialize(engine::Archive& a) override;

 private:
  void Fade(float to, float duration, float delay);
  void ShowOnly(engine::GameObject* icon);

  engine::Ref<engine::Transform> _target;
  engine::Ref<TargetOrderRowText> _row;
  engine::Ref<engine::Camera> mainCamera;
};
