/*
 * Registers the window and the two methods authored events can call.
 */
#include "game/ui/MainGameUI.h"

#include "engine/scene/ComponentType.h"
#include "engine/serialize/AuthoredEvent.h"

MEADOW_COMPONENT(MainGameUI);
MEADOW_METHOD(MainGameUI, StartGame);
MEADOW_METHOD(MainGameUI, DeactivateWindow);
