/*
 * Empties the player's hands one item at a time while the player stays in the zone. Entering
 * starts a routine that swells the bin, waits briefly and then destroys items, counting each as
 * thrown in GoodsLedger. Leaving does not stop the routine but sets exitTrigger, which the loop
 * checks after each wait.
 */
#include "game/stations/TrashBin.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/player/PlayerController.h"
#include "game/shop/GoodsLedger.h"

MEADOW_COMPONENT(TrashBin);

void TrashBin::Start() {
  initialScale = transform()->localScale();
  Initialize(true, true, 0, 0);
}

void TrashBin::OnPlayerEnter(PlayerController* controller) {
  // A quick way out and back in must not run two emptying loops at once.
  _destroying.Stop();
  _destroying = engine::StartRoutine(this, DestroyResourcesFromPlayer(engine::Ref<PlayerController>(controller)));
}

void TrashBin::OnPlayerExit(PlayerController*) {
  engine::Tweens::Scale(transform(), initialScale, 0.2f);
  exitTrigger = true;
}

engine::Routine TrashBin::DestroyResourcesFromPlayer(engine::Ref<PlayerController> controller) {
  engine::Tweens::Scale(transform(), initialScale + glm::vec3(0.2f), 0.2f);
  exitTrigger = false;
  co_await engine::WaitForSeconds{0.2f};
  int count = controller ? controller->ObjectsCountInHand() : 0;
  // With three items and a destroyTime of 0.5, they go at about 0.2, 0.7 and 1.2 seconds.
  while (count > 0 && !exitTrigger && controller) {
    CollectableObject* item = controller->GiveResource();
    if (!item) co_return;
    world().Destroy(item->gameObject());
    ++GoodsLedger::Of(world()).thrown;
    count = controller->ObjectsCountInHand();
    co_await engine::WaitForSeconds{destroyTime};
  }
  co_await engine::NextFrame{};
}

void TrashBin::Serialize(engine::Archive& a) {
  MagazineObjects::Serialize(a);
  a("destroyTime", destroyTime);
}
