#pragma once

#include "engine/base/Event.h"
#include "engine/render/WorldLabel.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/serialize/AuthoredEvent.h"

class MoneyManager;

// A station's purchase zone: while the player stands in it, the wallet drains into the
// price one unit at a time, slowly at first and then every frame.
class PurchaserInfo : public engine::Component {
 public:
  engine::Event<> BuyEvent;
  engine::Event<int> BuyCancelationEvent;
  // Raised after every unit paid, with the money paid so far, so that the owner can keep
  // the paid amount in step with the wallet (a kill must not lose a paid unit).
  engine::Event<int> PaymentEvent;
  engine::Ref<engine::WorldLabel> priceLable;
  // The part of the pad that covers it from its left edge as the price is paid; authored
  // at its full size.
  engine::Ref<engine::Transform> paidFill;
  float delayTime = 0.1f;
  engine::AuthoredEvent tutorialEvent;

  void Initialize(int price, int currentAddedMoney);
  void StopRoutine();

  int price() const { return _price; }
  int addedMoney() const { return _currentAddedMoney; }
  int remaining() const { return _price - _currentAddedMoney; }

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Routine BuyRoutine();
  void RefreshLabel();
  static MoneyManager* _moneyManager();

  bool _bought = false;
  bool _fillMeasured = false;
  glm::vec3 _fillScale{0}, _fillPosition{0};
  glm::vec3 _initialScale{0};
  int _currentAddedMoney = 0;
  int _price = 0;
  float _delayTime = 0;
  engine::RoutineHandle _buyRoutine;
};
