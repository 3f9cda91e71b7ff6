#include "engine/physics/Collider.h"

#include "engine/physics/ColliderSpace.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

Shape Collider::worldShape() const {
  return ShapeFor(ColliderSpace::Of(*transform()));
}

Rigidbody* Collider::attachedRigidbody() const {
  // Compares type records rather than casting: the step asks this of every collider.
  const ComponentType* bodyType = &ComponentRegistry::Of<Rigidbody>();
  for (Transform* t = transform(); t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (&c->type() == bodyType) {
        auto* body = static_cast<Rigidbody*>(c.get());
        return body->isActiveAndEnabled() ? body : nullptr;
      }
  return nullptr;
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
