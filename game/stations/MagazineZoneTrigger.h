#pragma once

#include "engine/scene/Component.h"

// A shop's entrance area: walking in makes that shop the current one, without moving the
// player.
class MagazineZoneTrigger : public engine::Component {
 public:
  int magazineIndex = 0;

  void OnTriggerEnter(engine::Collider& other) override;
  void Serialize(engine::Archive& a) override;
};
