#pragma once

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"

// Keeps an interface element on the screen point of a scene object (a marker over it).
class UIPositionatetest : public engine::Component {
 public:
  engine::Ref<engine::Transform> target;

  void Start() override;
  void LateUpdate() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::Camera> mainCamera;
  engine::Ref<engine::Transform> cameraTransform;
  engine::Ref<engine::RectTransform> indicator;
};
