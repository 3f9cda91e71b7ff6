/*
 * Takes a snapshot of the world's grids at Start, so grids added later are not listed, and caches
 * the player's transform, which stays unset when no player is bound.
 */
#include "game/creative/CreativeGridController.h"

#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "game/player/PlayerController.h"

MEADOW_COMPONENT(CreativeGridController);

void CreativeGridController::Start() {
  _creativeGrids.clear();
  for (CreativeGrid* grid : world().FindObjectsOfType<CreativeGrid>())
    _creativeGrids.emplace_back(grid);
  if (playerController) _playerTransform = playerController->transform();
}

void CreativeGridController::Serialize(engine::Archive& a) {
  a("playerController", playerController)("checkDistance", checkDistance);
}
