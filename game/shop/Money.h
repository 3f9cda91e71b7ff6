#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/serialize/Archive.h"

class Floater;
class MoneyManager;

// A money pickup worth a whole number of wallet units. It reaches the wallet only by
// flying to the player: an arc flight when touched, a straight one when a desk sends it.
class Money : public engine::Component {
 public:
  bool animate = false;
  bool collectFromTrigger = true;
  int moneyMultiplier = 1;
  float collectAnimationDuration = 0.2f;
  engine::AnimationCurve animationCurve;

  void Initialize(bool Animate, bool CollectFromTrigger, int MoneyMultiplier);
  void SetMultiplier(int multiplier) { moneyMultiplier *= multiplier; }
  void CollectMoney(engine::Transform* player);
  void CollectMoney(const glm::vec3& playerPosition, float timeToCollect);
  bool flying() const { return _flying; }

  void Awake() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void Serialize(engine::Archive& a) override;

 private:
  void Animate();
  void FinishAnimation();
  void SimpleFinish();
  void Credit();
  bool BeginFlight();

  engine::Ref<Floater> _floater;
  float _expiredSeconds = 0;
  float _progress = 0;
  float _startYPosition = 0;
  bool _flying = false;
};
