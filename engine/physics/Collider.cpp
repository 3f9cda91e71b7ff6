/*
 * Caches a collider's world shape, finds the body that carries it, and joins or leaves the physics
 * system as the component is enabled or disabled.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/ColliderSpace.h"
#include "engine/physics/JointedBody.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

const Shape& Collider::worldShape() const {
  const uint64_t version = transform()->worldVersion();
  const glm::vec4 fields = ShapeFields();
  // Shape and bounds are refreshed together here, which is why bounds() calls this first; a new
  // shape field must also appear in ShapeFields or its changes go unnoticed.
  if (version != shapeVersion_ || center != shapeCenter_ || fields != shapeFields_) {
    shapeVersion_ = version;
    shapeCenter_ = center;
    shapeFields_ = fields;
    shape_ = ShapeFor(ColliderSpace::Of(*transform()));
    bounds_ = shape_.bounds();
    ++shapeChanges_;
  }
  return shape_;
}

Rigidbody* Collider::attachedRigidbody() const {
  // Compares type records rather than casting: the step asks this of every collider.
  const ComponentType* bodyType = &ComponentRegistry::Of<Rigidbody>();
  for (Transform* t = transform(); t; t = t->parent())
    for (auto& c : t->gameObject()->components())
      if (&c->type() == bodyType) {
        // The nearest Rigidbody decides: if it is disabled the result is nullptr, and parents
        // further up are not tried.
        auto* body = static_cast<Rigidbody*>(c.get());
        return body->isActiveAndEnabled() ? body : nullptr;
      }
  return nullptr;
}

void Collider::Serialize(Archive& a) {
  a("isTrigger", isTrigger)("center", center);
}

void Collider::OnEnable() {
  // A bone's shape belongs to the jointed-body simulation alone.
  if (gameObject()->GetComponent<JointedBody>()) return;
  world().System<PhysicsSystem>().Add(this);
}

void Collider::OnDisable() {
  if (auto* physics = world().FindSystem<PhysicsSystem>()) physics->Remove(this);
}

}  // namespace engine
