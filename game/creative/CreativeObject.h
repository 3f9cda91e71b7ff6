#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/core/CollectableObject.h"

class PlayerController;

// A pickup point of a recording scene: shows one item that the player takes by walking in,
// erases the scene's picture under it, and shows a new one after a delay when asked to.
class CreativeObject : public engine::Component {
 public:
  engine::Ref<CollectableObject> objectToSpawn;
  engine::Ref<engine::Transform> objectToSpawnPosition;
  bool respawnObject = false;
  float respawnDelay = 0;

  void SpawnObject();
  void GiveResource(PlayerController* playerController);
  CollectableObject* spawnedResource() const { return _spawnedResource.Get(); }

  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<CollectableObject> _spawnedResource;
};
