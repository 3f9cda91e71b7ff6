#pragma once

#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/core/WorkerType.h"

class PlayerController;
class WorkerBehaviour;

// A station's trigger volume: reports the player, and workers of one job, entering and
// leaving, and swells a little while the player stands in it.
class ZoneTrigger : public engine::Component {
 public:
  engine::Event<PlayerController*> PlayerEnterEvent;
  engine::Event<PlayerController*> PlayerExitEvent;
  engine::Event<WorkerBehaviour*> WorkerEnterEvent;
  engine::Event<WorkerBehaviour*> WorkerExitEvent;
  Utils::WorkerType workerType = Utils::WorkerType::Placer;
  bool showDebug = false;
  static constexpr float scaleSize = 0.3f;

  void ScaleZone(bool scaleZoneIn);

  void OnEnable() override;
  void OnDisable() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Serialize(engine::Archive& a) override;

 private:
  void RaiseWorker(engine::Event<WorkerBehaviour*>& event, WorkerBehaviour* worker,
                   const char* message);
  void OnPlayerEntered(PlayerController*);
  void OnPlayerLeft(PlayerController*);

  glm::vec3 _initialScale{0};
  engine::Tween _scaleX, _scaleZ;
};
