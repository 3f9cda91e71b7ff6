#include "game/staff/ManagersSpawner.h"

MEADOW_COMPONENT(ManagersSpawner);
