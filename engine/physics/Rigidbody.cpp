/*
 * Holds a body's requested moves and forces in members that PhysicsSystem, a friend, can reach.
 * Enabling registers the body with that system; disabling drops any waiting targets and then
 * unregisters it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(Rigidbody);

// A waiting target wins over the transform, so code that calls MovePosition and then reads this
// gets the requested place.
glm::vec3 Rigidbody::position() const {
  return targetPosition_ ? *targetPosition_ : transform()->position();
}

glm::quat Rigidbody::rotation() const {
  return targetRotation_ ? *targetRotation_ : transform()->rotation();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  AccumulateForce(force, mode, mass, acceleration_, velocityChange_);
}

void Rigidbody::Serialize(Archive& a) {
  a("isKinematic", isKinematic)("useGravity", useGravity)("mass", mass)("drag", drag)(
      "angularDrag", angularDrag)("velocity", velocity)("angularVelocity", angularVelocity)(
      "freezeRotationX", freezeRotationX)("freezeRotationY", freezeRotationY)("freezeRotationZ",
                                                                              freezeRotationZ);
}

void Rigidbody::OnEnable() {
  world().System<PhysicsSystem>().Add(this);
}

void Rigidbody::OnDisable() {
  targetPosition_.reset();
  targetRotation_.reset();
  if (auto* physics = world().FindSystem<PhysicsSystem>()) physics->Remove(this);
}

void Rigidbody::Teleport(const glm::vec3& position) {
  // Without this, position() would go on reporting the old target. A waiting rotation target is
  // left alone.
  targetPosition_.reset();
  velocity = glm::vec3(0);
  transform()->SetPosition(position);
}

}  // namespace engine
