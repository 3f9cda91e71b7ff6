#pragma once

#include <vector>

#include "engine/feedback/FeedbackPlayer.h"
#include "engine/tween/Tween.h"
#include "game/stations/MagazineObjects.h"

class ObjectGenerator;
class PompObject;
class WorkerBehaviour;

// A watering tap: owns a group of beds that grow only when the pump waters the tap.
class WateringTapObject : public MagazineObjects {
 public:
  engine::Ref<engine::FeedbackPlayer> wateringFlowersFeedback;
  std::vector<engine::Ref<ObjectGenerator>> flowers;
  float growingDelay = 1;
  // Ready to be watered; cleared by watering, set again by the end of the watering effect.
  bool IsEmpty = true;

  void Initialize(bool bought, bool canBuy, int moneyAdded, int currentObjectsCount) override;
  void WateringFlowers(PompObject* pomp);
  // Bound to the watering effect in the scene.
  void RunWateringAudioSound();
  void ResetIsEmptyState() { IsEmpty = true; }
  // Grown items over all beds.
  int GetFlowersCount() const;
  // The first bed holding a grown item, or nullptr.
  ObjectGenerator* GetGrowdFlower() const;
  void SetGlobalWorker(WorkerBehaviour* worker);

  void Serialize(engine::Archive& a) override;

 private:
  void Grow();

  engine::Ref<PompObject> _pomp;
  engine::Tween _growth;
};
