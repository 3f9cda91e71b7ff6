#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

Rigidbody* Collider::attachedRigidbody() const {
  Rigidbody* body = gameObject()->GetComponentInParent<Rigidbody>();
  return body && body->isActiveAndEnabled() ? body : nullptr;
}

void Collider::Serialize(Archive& a) {
  a("isTrigger", isTrigger)("center", center);
}

void Collider::OnEnable() {
  world().System<PhysicsSystem>().Add(this);
}

void Collider::OnDisable() {
  if (auto* physics = world().FindSystem<PhysicsSystem>()) physics->Remove(this);
}

}  // namespace engine
