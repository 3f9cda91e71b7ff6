/*
 * Sells a station by draining the wallet while the player stands on the pad. Entering starts
 * BuyRoutine, which pays one unit per pass and raises PaymentEvent each time; reaching the price
 * raises BuyEvent. Leaving stops the routine and, if nothing was bought, raises
 * BuyCancelationEvent with the amount paid so far. Initialize supplies the price and any earlier
 * payment, and has to run before the zone is entered.
 */
#include "game/stations/PurchaserInfo.h"

#include <algorithm>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/VibrationController.h"
#include "game/player/PlayerController.h"
#include "game/services/AppMetricaManager.h"
#include "game/shop/MoneyManager.h"

MEADOW_COMPONENT(PurchaserInfo);

MoneyManager* PurchaserInfo::_moneyManager() {
  return MoneyManager::Instance();
}

void PurchaserInfo::Initialize(int price, int currentAddedMoney) {
  gameObject()->SetActive(true);
  _initialScale = transform()->localScale();
  _currentAddedMoney = currentAddedMoney;
  _price = price;
  RefreshLabel();
  _buyRoutine = {};
  // A zone set up for a sale is not bought: a station put up for sale again must still
  // hear the cancel, or the money paid on that visit would be lost.
  _bought = false;
}

void PurchaserInfo::RefreshLabel() {
  if (priceLable) priceLable->text = "<sprite=0>\n" + std::to_string(_price - _currentAddedMoney);
  engine::Transform* fill = paidFill.Get();
  if (!fill) return;
  // The authored size and position are measured once, because the lines below overwrite them on
  // every refresh.
  if (!_fillMeasured) {
    _fillScale = fill->localScale();
    _fillPosition = fill->localPosition();
    _fillMeasured = true;
  }
  const float paid =
      _price > 0 ? std::clamp(float(_currentAddedMoney) / float(_price), 0.0f, 1.0f) : 0.0f;
  fill->gameObject()->SetActive(paid > 0);
  fill->SetLocalScale({_fillScale.x * paid, _fillScale.y, _fillScale.z});
  // Shrinking happens around the centre, so the part moves left by half the lost width. With a
  // full width of 2 and a quarter paid, the width is 0.5 and the shift 0.75, which leaves the left
  // edge at -1.
  fill->SetLocalPosition(_fillPosition - glm::vec3(_fillScale.x * (1 - paid) * 0.5f, 0, 0));
}

void PurchaserInfo::StopRoutine() {
  _buyRoutine.Stop();
  _buyRoutine = {};
}

void PurchaserInfo::OnTriggerEnter(engine::Collider& other) {
  if (!other.gameObject()->GetComponent<PlayerController>()) return;
  _buyRoutine.Stop();  // a second entry never runs two payment loops
  _buyRoutine = engine::StartRoutine(this, BuyRoutine());
}

void PurchaserInfo::OnTriggerExit(engine::Collider& other) {
  if (!other.gameObject()->GetComponent<PlayerController>()) return;
  // Stopped before the cancel is raised, so no further unit is spent after the amount is reported.
  StopRoutine();
  engine::Tweens::Scale(transform(), _initialScale, 0.2f);
  if (!_bought) BuyCancelationEvent.Invoke(_currentAddedMoney);
}

engine::Routine PurchaserInfo::BuyRoutine() {
  engine::Tweens::Scale(transform(), _initialScale + glm::vec3(0.2f), 0.2f);
  co_await engine::WaitForSeconds{0.5f};
  // A working copy, so each visit starts at the authored pace again. From 0.1 with frames of 0.02
  // s, the waits go 0.1, 0.08, 0.06 and so on.
  _delayTime = delayTime;
  // A price already fully paid (a restored save) completes without spending more.
  while (_currentAddedMoney < _price) {
    MoneyManager* wallet = _moneyManager();
    // An empty wallet ends the routine; paying resumes only when the player enters again.
    if (!wallet || !wallet->SpentMoney(1)) break;
    _currentAddedMoney += 1;
    PaymentEvent.Invoke(_currentAddedMoney);
    RefreshLabel();
    // Leaves before the coin sound and the wait, so the purchase completes right after the last
    // unit.
    if (_currentAddedMoney >= _price) break;
    AudioManager::Play("Money_Sound");
    co_await engine::WaitForSeconds{_delayTime};
    if (_delayTime > 0) _delayTime -= engine::Time::deltaTime();
  }
  if (_currentAddedMoney >= _price) {
    BuyEvent.Invoke();
    tutorialEvent.Invoke();
    _bought = true;
    if (auto* analytics = AppMetricaManager::Instance()) {
      engine::Transform* parent = transform()->parent();
      analytics->MoneySpendEvent("buy_shop", parent ? parent->gameObject()->name() : "", "cash");
    }
    AudioManager::Play("Buy_Sound");
    VibrationController::Play("BuyNewItem_Vibration");
  }
  _buyRoutine = {};
}

void PurchaserInfo::Serialize(engine::Archive& a) {
  a("priceLable", priceLable)("paidFill", paidFill)("delayTime", delayTime)("tutorialEvent",
                                                                            tutorialEvent);
}
