#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "game/stations/MagazineObjects.h"

class ObjectGenerator;
class WateringTapObject;
class WorkerBehaviour;

// The water pump: while the player or the shop's watering worker stands at it (or by
// itself once automated) its radial bar fills, and every full bar waters one tap whose
// beds hold at most one grown item. It also answers the watering worker's questions.
class PompObject : public MagazineObjects {
 public:
  bool Automate = false;
  engine::Ref<engine::Image> radialProgressBar;
  float fillDuration = 1;
  std::vector<engine::Ref<WateringTapObject>> wateringTaps;
  engine::Color activationMaterialColor = engine::Color::White();
  engine::Ref<engine::Renderer> pompUp;
  engine::Ref<engine::Renderer> pompDown;
  engine::Ref<WorkerBehaviour> globalWorker;

  bool Automated() const { return Automate; }
  void AutomatePomp();
  void SetGlobalWorker(WorkerBehaviour* worker);
  // Where the watering worker picks up a grown item next, or nullptr.
  engine::Transform* FindGrowdFlower() const;
  // The bed is one of this pump's taps' beds (its placer harvests no other).
  bool Waters(const ObjectGenerator* bed) const;
  // The pump's sound, only while the player stands at it.
  void PlaySound();

  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
  void OnDisableEvent() override;
  void OnPlayerEnter(PlayerController* controller) override;
  void OnPlayerExit(PlayerController* controller) override;
  void OnWorkerEnter(WorkerBehaviour* worker);
  void OnWorkerExit(WorkerBehaviour* worker);

  float fill() const { return radialProgressBar ? radialProgressBar->fillAmount : 0; }
  const std::vector<engine::Ref<WateringTapObject>>& boughtTaps() const { return _wateringTaps; }

  void Update() override;
  void Serialize(engine::Archive& a) override;

 private:
  void InitializeWateringTaps();
  void ComputeFillAmount();
  void FillProgressBar();
  void EnableWateringTap();
  void CaclculateLastWateringTap();
  bool VerifyIfNeedWatering() const;
  // Nobody is left at the pump: the bar stops and empties.
  void StopFilling();
  void SetFill(float amount);

  bool _enterTrigger = false;
  float _fillAmount = 0;
  int _currentWatteringTapIndex = 0;
  bool _workerOnPosition = false;
  bool _playVibration = false;
  engine::Ref<WorkerBehaviour> _workerBehaviour;
  std::vector<engine::Ref<WateringTapObject>> _wateringTaps;
  engine::Tween _tapsSetUp;
};
