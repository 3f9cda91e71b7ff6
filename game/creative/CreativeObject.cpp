/*
 * Keeps at most one spawned item on show and hands it to the player whose collider enters the
 * trigger. Start spawns the first item; GiveResource empties the slot and, if respawning is on,
 * schedules SpawnObject again. The reference in _spawnedResource is the state both sides check.
 */
#include "game/creative/CreativeObject.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "engine/tween/Tweens.h"
#include "game/creative/SpriteDraw.h"
#include "game/player/PlayerController.h"

MEADOW_COMPONENT(CreativeObject);
MEADOW_METHOD(CreativeObject, SpawnObject);

void CreativeObject::Start() {
  SpawnObject();
}

void CreativeObject::SpawnObject() {
  // An item still on show blocks a second one, so extra calls do no harm.
  if (_spawnedResource || !objectToSpawn || !objectToSpawnPosition) return;
  engine::GameObject* copy = world().Instantiate(
      objectToSpawn->gameObject(), objectToSpawnPosition->position(), glm::quat(1, 0, 0, 0));
  auto* item = copy ? copy->GetComponent<CollectableObject>() : nullptr;
  if (!item) return;
  _spawnedResource = item;
  engine::Transform* t = item->transform();
  t->SetLocalScale(glm::vec3(0));
  item->RotateToBaseValue();
  // The target scale comes from the template, because the copy's own scale was just set to zero
  // for the grow-in.
  engine::Tweens::Scale(t, objectToSpawn->transform()->localScale(), 1);
  t->SetParent(transform());
}

void CreativeObject::OnTriggerEnter(engine::Collider& other) {
  if (auto* player = other.gameObject()->GetComponentInParent<PlayerController>())
    GiveResource(player);
}

void CreativeObject::GiveResource(PlayerController* playerController) {
  CollectableObject* item = _spawnedResource.Get();
  if (!item || !playerController) return;
  engine::Transform* t = item->transform();
  // The ray runs from the item against its own up axis, so for an upright item it points straight
  // down at the picture.
  if (SpriteDraw* picture = SpriteDraw::Instance()) picture->ShowImagePart(t->position(), -t->up());
  // An item taken while it still grows is handed over at its full size, not frozen small.
  engine::Tweens::Kill(t);
  const glm::vec3 scale =
      objectToSpawn ? objectToSpawn->transform()->localScale() : t->localScale();
  // If the player does not take the item, it is destroyed; the slot is emptied in both cases.
  if (!playerController->TakeResource(item, scale)) world().Destroy(item->gameObject());
  // Must be cleared before the delayed call runs, or SpawnObject would return at its first check.
  _spawnedResource = nullptr;
  if (respawnObject)
    engine::Tweens::DelayedCall(this, respawnDelay, [this] { SpawnObject(); }).SetRealtime();
}

void CreativeObject::Serialize(engine::Archive& a) {
  a("objectToSpawn", objectToSpawn)("objectToSpawnPosition", objectToSpawnPosition)(
      "respawnObject", respawnObject)("respawnDelay", respawnDelay);
}
