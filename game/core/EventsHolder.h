#pragma once

#include "engine/serialize/AuthoredEvent.h"
#include "game/core/Singleton.h"

// Game-wide events, set in the scene or subscribed at run time.
class EventsHolder : public Project::Internal::Singleton<EventsHolder> {
 public:
  engine::AuthoredEvent DieEvent;
  engine::AuthoredEvent LoseEvent;
  engine::AuthoredEvent WinEvent;
  engine::AuthoredEvent RespawnEvent;

  void Serialize(engine::Archive& a) override;
};
