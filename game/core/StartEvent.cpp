/*
 * Stores the onStart event under its key in scene data.
 */
#include "game/core/StartEvent.h"

#include "engine/scene/ComponentType.h"
#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(StartEvent);

void StartEvent::Serialize(engine::Archive& a) {
  a("onStart", onStart);
}
