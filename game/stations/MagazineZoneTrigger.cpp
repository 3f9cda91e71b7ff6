/*
 * Turns a player's collider entering the area into a TeleportFromScene call on the UI's teleport
 * window, passing the area's shop index; other colliders are ignored, and without a UI manager or
 * window nothing happens.
 */
#include "game/stations/MagazineZoneTrigger.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "game/player/PlayerController.h"
#include "game/staff/UIManager.h"
#include "game/ui/TeleportUI.h"

MEADOW_COMPONENT(MagazineZoneTrigger);

void MagazineZoneTrigger::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->GetComponent<PlayerController>()) return;
  UIManager* ui = UIManager::Instance();
  if (ui && ui->teleportWindow) ui->teleportWindow->TeleportFromScene(magazineIndex);
}

void MagazineZoneTrigger::Serialize(engine::Archive& a) {
  a("magazineIndex", magazineIndex);
}
