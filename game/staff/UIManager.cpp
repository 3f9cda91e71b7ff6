#include "game/staff/UIManager.h"

#include "engine/serialize/Archive.h"
#include "game/ui/NoMoneyPopUp.h"
#include "game/ui/TeleportUI.h"

MEADOW_COMPONENT(UIManager);

void UIManager::Serialize(engine::Archive& a) {
  a("noMoneyPopUp", noMoneyPopUp)("teleportWindow", teleportWindow);
}
