/*
 * Registers the popup and the method authored events can call.
 */
#include "game/ui/NoMoneyPopUp.h"

#include "engine/scene/ComponentType.h"
#include "engine/serialize/AuthoredEvent.h"

MEADOW_COMPONENT(NoMoneyPopUp);
MEADOW_METHOD(NoMoneyPopUp, ShowPopUP);
