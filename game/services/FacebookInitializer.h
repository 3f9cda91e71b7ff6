#pragma once

#include "engine/scene/Component.h"

// Starts the social service at creation (unless started by hand) and reports the app's
// activation to it. While the service's interface covers the game, game time stands still.
class FacebookInitializer : public engine::Component {
 public:
  bool manualInitialization = false;

  void InitializeFacebook();
  void InitCallback();
  void OnHideGame(bool isGameShown);

  void Awake() override;
  void Serialize(engine::Archive& a) override;
};
