#pragma once

#include <glm/glm.hpp>

#include "engine/scene/Component.h"
#include "engine/tween/Tween.h"
#include "game/core/ObjectSettings.h"

// An item of a good in the scene. Items change owner by being re-parented.
class CollectableObject : public engine::Component {
 public:
  ObjectSettings* objectSettings = nullptr;
  glm::vec3 baseValue{0};  // local Euler angles the item takes in a stack, slot or machine

  ObjectSettings* Settings() const { return objectSettings; }
  // Same good: the very same asset (a missing asset equals only a missing asset).
  bool PropertyMatch(const ObjectSettings* resource) const { return objectSettings == resource; }
  void RotateToBaseValue();
  void SetScale(const glm::vec3& scale);
  // Glide to a local / world position over 0.2 s; a new glide replaces the running one.
  void SetPosition(const glm::vec3& localPosition);
  void SetGlobalPosition(const glm::vec3& worldPosition);
  // Stops the glide where it is; other tweens of the item (its growth) run on.
  void StopSlide() { _slide.Kill(); }

  void Serialize(engine::Archive& a) override;

 private:
  engine::Tween _slide;
};
