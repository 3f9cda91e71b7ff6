/*
 * Places goods into a bouquet's slots one at a time and then, for a boxed one, closes the lid. The
 * closing joins a tween with a height curve, and each frame's Animate call advances the curve by
 * elapsed time.
 */
#include "game/shop/Bouquet.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "game/core/CollectableObject.h"

MEADOW_COMPONENT(Bouquet);

namespace {
constexpr float kIntoSlot = 0.2f;
// Goods are modelled at shop scale; a bouquet's slots are authored this much smaller.
constexpr float kWrappedScale = 75;
const glm::vec3 kLidClosed{0, 0.16f, 0};
}  // namespace

void Bouquet::Awake() {
  if (boxUpPart) _startYPosition = boxUpPart->localPosition().y;
}

void Bouquet::SetObjectToBouquet(int index, CollectableObject* resource, bool useBox) {
  if (!resource || bouquetPositions.empty()) return;
  // A good without settings is treated as an ordinary flower and so is never left out.
  const Utils::ObjectType type =
      resource->Settings() ? resource->Settings()->type : Utils::ObjectType::Rose;
  if (!useBox && (type == Utils::ObjectType::Teddy || type == Utils::ObjectType::Chocolate)) return;
  // With 4 slots the last is min(6, 3) = 3: index 5 lands in slot 3, index -2 in slot 0.
  const size_t last = std::min<size_t>(kLastSlot, bouquetPositions.size() - 1);
  engine::Transform* slot = bouquetPositions[std::min<size_t>(std::max(0, index), last)].Get();
  if (!slot) return;
  engine::Transform* t = resource->transform();
  t->SetParent(slot, true);
  engine::Tweens::Move(t, slot->position(), kIntoSlot);
  t->SetRotation(slot->rotation());
  // A boxed good keeps its scale; instead the lid's present height is read again as the base for
  // the closing curve.
  if (!useBox)
    t->SetLocalScale(glm::vec3(kWrappedScale));
  else if (boxUpPart)
    _startYPosition = boxUpPart->localPosition().y;
}

void Bouquet::CloseBox() {
  if (!boxUpPart) return;
  // Both the tween and Animate write the lid's position: Animate replaces the height and leaves x
  // and z to the tween.
  engine::Tweens::LocalMove(boxUpPart.Get(), kLidClosed, CloseBoxDuration)
      .OnUpdate([this] { Animate(); })
      .OnComplete([this] { FinishAnimation(); });
}

void Bouquet::Animate() {
  _expiredSeconds += engine::Time::deltaTime();
  // A duration of zero counts as finished at once and avoids the division.
  _progress = CloseBoxDuration > 0 ? _expiredSeconds / CloseBoxDuration : 1;
  if (!boxUpPart) return;
  glm::vec3 p = boxUpPart->localPosition();
  p.y = _startYPosition + animationCurve.Evaluate(_progress);
  boxUpPart->SetLocalPosition(p);
}

// Without this reset a second closing would begin at the end of the curve.
void Bouquet::FinishAnimation() {
  _expiredSeconds = 0;
  _progress = 0;
}

void Bouquet::Serialize(engine::Archive& a) {
  a("bouquetPositions", bouquetPositions)("boxUpPart", boxUpPart)(
      "CloseBoxDuration", CloseBoxDuration)("animationCurve", animationCurve);
}
