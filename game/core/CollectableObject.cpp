/*
 * Places an item by setting its rotation and scale at once and gliding its position. Both glides
 * share one tween handle, so only the latest drives the position.
 */
#include "game/core/CollectableObject.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/tween/Tweens.h"

MEADOW_COMPONENT(CollectableObject);

namespace {
constexpr float kMoveDuration = 0.2f;
}

void CollectableObject::RotateToBaseValue() {
  transform()->SetLocalEulerAngles(baseValue);
}

void CollectableObject::SetScale(const glm::vec3& scale) {
  transform()->SetLocalScale(scale);
}

void CollectableObject::SetPosition(const glm::vec3& localPosition) {
  // Without this the earlier glide would keep writing the position against the new one.
  _slide.Kill();
  _slide = engine::Tweens::LocalMove(transform(), localPosition, kMoveDuration);
}

void CollectableObject::SetGlobalPosition(const glm::vec3& worldPosition) {
  _slide.Kill();
  _slide = engine::Tweens::Move(transform(), worldPosition, kMoveDuration);
}

void CollectableObject::Serialize(engine::Archive& a) {
  a("objectSettings", objectSettings)("baseValue", baseValue);
}
