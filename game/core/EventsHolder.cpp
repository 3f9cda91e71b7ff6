/*
 * Registers the component and archives its four events under their own names; nothing here raises
 * them.
 */
#include "game/core/EventsHolder.h"

#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(EventsHolder);

void EventsHolder::Serialize(engine::Archive& a) {
  a("DieEvent", DieEvent)("LoseEvent", LoseEvent)("WinEvent", WinEvent)("RespawnEvent",
                                                                        RespawnEvent);
}
