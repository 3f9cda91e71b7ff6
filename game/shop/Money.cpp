/*
 * Turns a touch or a direct call into one flight to the player and pays the wallet when that
 * flight ends. Both CollectMoney overloads must pass BeginFlight before they create a tween, since
 * it turns repeat calls away and kills the tweens already on the transform. Both flights end in
 * Credit, which adds the money and destroys the object.
 */
#include "game/shop/Money.h"

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/Floater.h"
#include "game/feedback/VibrationController.h"
#include "game/player/PlayerController.h"
#include "game/shop/GoodsLedger.h"
#include "game/shop/MoneyManager.h"

MEADOW_COMPONENT(Money);

void Money::Awake() {
  _floater = gameObject()->GetComponent<Floater>();
  if (_floater) _floater->Animate = animate;
  _startYPosition = transform()->position().y;
}

void Money::Initialize(bool Animate, bool CollectFromTrigger, int MoneyMultiplier) {
  animate = Animate;
  collectFromTrigger = CollectFromTrigger;
  moneyMultiplier = MoneyMultiplier;
  // The arc rises from this height, so it is read again for a pickup that was moved after Awake.
  _startYPosition = transform()->position().y;
  if (_floater) _floater->Animate = animate;
}

void Money::OnTriggerEnter(engine::Collider& other) {
  if (!collectFromTrigger) return;
  if (auto* player = other.gameObject()->GetComponent<PlayerController>())
    CollectMoney(player->transform());
}

bool Money::BeginFlight() {
  // A pickup flies once: a second touch during the flight must not pay it twice.
  if (_flying) return false;
  _flying = true;
  // A pickup still dropping onto a pile leaves from where it is.
  engine::Tweens::Kill(transform());
  AudioManager::Play("Money_Sound");
  if (_floater) _floater->Animate = false;
  return true;
}

void Money::CollectMoney(engine::Transform* player) {
  if (!player || !BeginFlight()) return;
  engine::Tweens::Scale(transform(), transform()->localScale() * 0.5f, collectAnimationDuration);
  // The player's position is read once, so the flight ends where the player stood at the touch,
  // even if they walk on.
  engine::Tweens::Move(transform(), player->position(), collectAnimationDuration)
      .OnUpdate([this] { Animate(); })
      .OnComplete([this] { FinishAnimation(); });
}

void Money::CollectMoney(const glm::vec3& playerPosition, float timeToCollect) {
  if (!BeginFlight()) return;
  engine::Tweens::Move(transform(), playerPosition, timeToCollect).OnComplete([this] {
    SimpleFinish();
  });
}

void Money::Animate() {
  _expiredSeconds += engine::Time::deltaTime();
  // With the default 0.2 s, 0.05 s of flight gives a progress of 0.25. A duration of zero counts
  // as finished, which avoids a division by zero.
  _progress = collectAnimationDuration > 0 ? _expiredSeconds / collectAnimationDuration : 1;
  glm::vec3 p = transform()->position();
  // The height comes from the starting height and the curve alone, so the player's own height does
  // not shape the arc.
  p.y = _startYPosition + animationCurve.Evaluate(_progress);
  transform()->SetPosition(p);
}

void Money::Credit() {
  _expiredSeconds = 0;
  _progress = 0;
  if (auto* wallet = MoneyManager::Instance()) {
    wallet->AddPickupMoney(static_cast<float>(moneyMultiplier));
    // Counted only when a wallet exists, so the ledger never shows money that was not handed over.
    GoodsLedger::Of(world()).moneyCredited += moneyMultiplier;
  }
  world().Destroy(gameObject());
}

void Money::FinishAnimation() {
  VibrationController::Play("MoneyCollect_Vibration");
  Credit();
}

void Money::SimpleFinish() {
  Credit();
}

void Money::Serialize(engine::Archive& a) {
  a("animate", animate)("collectFromTrigger", collectFromTrigger)(
      "moneyMultiplier", moneyMultiplier)("collectAnimationDuration", collectAnimationDuration)(
      "animationCurve", animationCurve);
}
