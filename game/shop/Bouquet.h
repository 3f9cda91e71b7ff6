#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/serialize/Archive.h"

class CollectableObject;

// The wrapping desk's bouquet: seven slots for the goods and an optional box lid that
// closes along a curve.
class Bouquet : public engine::Component {
 public:
  static constexpr int kLastSlot = 6;

  std::vector<engine::Ref<engine::Transform>> bouquetPositions;
  engine::Ref<engine::Transform> boxUpPart;
  float CloseBoxDuration = 0.5f;
  engine::AnimationCurve animationCurve;

  // Puts one good into slot `index` (later goods share the last slot). Without a box,
  // teddy bears and chocolate stay where they are.
  void SetObjectToBouquet(int index, CollectableObject* resource, bool useBox);
  void CloseBox();

  float progress() const { return _progress; }
  void Awake() override;
  void Serialize(engine::Archive& a) override;

 private:
  void Animate();
  void FinishAnimation();

  float _expiredSeconds = 0;
  float _progress = 0;
  float _startYPosition = 0;
};
