#pragma once

#include "engine/scene/Component.h"
#include "engine/serialize/AuthoredEvent.h"

// Raises onStart once, before the first frame, so a scene runs its set-up methods by name
// (a showcase builds its player model, a recording scene lays out its grids).
class StartEvent : public engine::Component {
 public:
  engine::AuthoredEvent onStart;

  void Start() override { onStart.Invoke(); }
  void Serialize(engine::Archive& a) override;
};
