#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// Keeps an object turned toward the main camera.
class LoockAt : public engine::Component {
 public:
  void Awake() override;
  void Update() override;

 private:
  void FindCamera();

  engine::Ref<engine::Transform> cameraTransform;
};
