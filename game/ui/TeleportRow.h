#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/Text.h"

class TeleportUI;

// One row of the teleport window: a shop's name and the button that takes the player there.
class TeleportRow : public engine::Component {
 public:
  engine::Ref<engine::Text> nameLable;
  engine::Ref<engine::GameObject> button;

  void Initialize(TeleportUI* teleportUI, const std::string& name,
                  engine::Transform* teleportPosition, bool canTeleport);
  // Bound to the row's button.
  void Teleport();

  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<TeleportUI> _teleportUI;
  engine::Ref<engine::Transform> _teleportPosition;
};
