/*
 * Connects a bone to the simulation: saves its settings, gathers its forces until the next step
 * and registers it with JointedBodySystem while enabled.
 */
#include "engine/physics/JointedBody.h"

#include "engine/physics/Collider.h"
#include "engine/physics/JointedBodySystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(JointedBody);

Collider* JointedBody::shapeCollider() const {
  return gameObject()->GetComponent<Collider>();
}

void JointedBody::AddForce(const glm::vec3& force, ForceMode mode) {
  // Calls add up until a step applies them or a switch of mode zeroes them.
  AccumulateForce(force, mode, mass, force_, impulse_);
}

void JointedBody::Serialize(Archive& a) {
  a("isKinematic", isKinematic)("mass", mass)("drag", drag)("angularDrag", angularDrag)(
      "connectedBody", connectedBody)("swingLimit", swingLimit)("twistLimit", twistLimit);
}

// Together with the check in Collider::OnEnable this covers both orders of enabling, so the bone's
// collider stays out of PhysicsSystem.
void JointedBody::OnEnable() {
  // A collider that was there first leaves the engine's own physics now.
  if (Collider* c = shapeCollider())
    if (auto* physics = world().FindSystem<PhysicsSystem>()) physics->Remove(c);
  world().System<JointedBodySystem>().Add(this);
}

void JointedBody::OnDisable() {
  if (auto* system = world().FindSystem<JointedBodySystem>()) system->Remove(this);
}

}  // namespace engine
