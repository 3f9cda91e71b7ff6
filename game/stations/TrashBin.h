#pragma once

#include "engine/routine/Routine.h"
#include "game/stations/MagazineObjects.h"

// Where the player throws away what it carries: one item every destroyTime seconds, bottom
// item first, while it stands in the zone. Bought from the start, never for sale.
class TrashBin : public MagazineObjects {
 public:
  float destroyTime = 0.5f;
  bool exitTrigger = false;
  glm::vec3 initialScale{0};

  void OnPlayerEnter(PlayerController* controller) override;
  void OnPlayerExit(PlayerController* controller) override;

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine DestroyResourcesFromPlayer(engine::Ref<PlayerController> controller);

  engine::RoutineHandle _destroying;
};
