#include "game/stations/ZoneTrigger.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"
#include "game/player/PlayerController.h"
#include "game/staff/WorkerBehaviour.h"

MEADOW_COMPONENT(ZoneTrigger);

void ZoneTrigger::OnEnable() {
  // Subscribed first, so the swell runs before any station handler.
  PlayerEnterEvent.Add(this, &ZoneTrigger::OnPlayerEntered);
  PlayerExitEvent.Add(this, &ZoneTrigger::OnPlayerLeft);
}

void ZoneTrigger::OnDisable() {
  PlayerEnterEvent.Remove(this, &ZoneTrigger::OnPlayerEntered);
  PlayerExitEvent.Remove(this, &ZoneTrigger::OnPlayerLeft);
}

void ZoneTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject* g = other.gameObject();
  if (auto* player = g->GetComponent<PlayerController>()) {
    PlayerEnterEvent.Invoke(player);
  } else if (auto* worker = g->GetComponent<WorkerBehaviour>();
             worker && worker->workerType == workerType) {
    RaiseWorker(WorkerEnterEvent, worker, "Worker enter");
  }
}

void ZoneTrigger::OnTriggerExit(engine::Collider& other) {
  engine::GameObject* g = other.gameObject();
  if (auto* player = g->GetComponent<PlayerController>()) {
    PlayerExitEvent.Invoke(player);
  } else if (auto* worker = g->GetComponent<WorkerBehaviour>();
             worker && worker->workerType == workerType) {
    RaiseWorker(WorkerExitEvent, worker, "Worker exit");
  }
}

void ZoneTrigger::RaiseWorker(engine::Event<WorkerBehaviour*>& event, WorkerBehaviour* worker,
                              const char* message) {
  // Read before the raise: a handler may destroy the worker, or this zone.
  const bool debug = showDebug;
  const std::string who = debug ? worker->gameObject()->Path() : std::string();
  event.Invoke(worker);
  if (debug) engine::Log::Info(message, who);
}

void ZoneTrigger::OnPlayerEntered(PlayerController*) {
  // Entering while our own swell or shrink runs keeps the rest scale: recording the scale
  // mid-tween would let quick re-entries grow the zone (and its volume) without end.
  if (!_scaleX.IsActive() && !_scaleZ.IsActive()) _initialScale = transform()->localScale();
  ScaleZone(true);
}

void ZoneTrigger::OnPlayerLeft(PlayerController*) {
  ScaleZone(false);
}

void ZoneTrigger::ScaleZone(bool scaleZoneIn) {
  const float add = scaleZoneIn ? scaleSize : 0;
  _scaleX.Kill();
  _scaleZ.Kill();
  _scaleX = engine::Tweens::ScaleX(transform(), _initialScale.x + add, 0.2f);
  _scaleZ = engine::Tweens::ScaleZ(transform(), _initialScale.z + add, 0.2f);
}

void ZoneTrigger::Serialize(engine::Archive& a) {
  a("workerType", workerType)("showDebug", showDebug);
}
