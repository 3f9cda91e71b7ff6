#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/serialize/AuthoredEvent.h"

// The loader scene's starter: raises its set-up event, waits a moment, loads the main scene.
class MainLoader : public engine::Component {
 public:
  float delayToLoadScene = 0.1f;
  engine::AuthoredEvent InitializeEvent;
  std::string sceneToLoad;

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine LoadAfterDelay();
};
