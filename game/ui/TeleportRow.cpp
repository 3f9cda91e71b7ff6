/*
 * Stores one shop's destination and passes a press back to the window, together with the row
 * itself so the window can find its index.
 */
#include "game/ui/TeleportRow.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "game/ui/TeleportUI.h"

MEADOW_COMPONENT(TeleportRow);
MEADOW_METHOD(TeleportRow, Teleport);

void TeleportRow::Initialize(TeleportUI* teleportUI, const std::string& name,
                             engine::Transform* teleportPosition, bool canTeleport) {
  _teleportUI = teleportUI;
  _teleportPosition = teleportPosition;
  if (nameLable) nameLable->text = name;
  // This only hides the button; Teleport still works from code, which TeleportToLastPosition needs
  // for the current shop.
  if (button) button->SetActive(canTeleport);
}

void TeleportRow::Teleport() {
  if (!_teleportUI) return;
  // The zero vector is a filler: without a destination the last argument is false and the player
  // is not moved.
  const glm::vec3 at = _teleportPosition ? _teleportPosition->position() : glm::vec3(0);
  _teleportUI->TeleportUpdateInfo(this, at, _teleportPosition != nullptr);
}

void TeleportRow::Serialize(engine::Archive& a) {
  a("nameLable", nameLable)("button", button);
}
