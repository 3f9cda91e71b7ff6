#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/physics/Bounds.h"
#include "engine/physics/Shape.h"
#include "engine/scene/Transform.h"

namespace engine {

class PhysicsSystem;
struct ColliderSpace;
class Rigidbody;

// Base of every collision volume. A solid collider blocks moving bodies; a trigger only
// reports who enters, stays in and leaves it. The shape follows the object's world
// transform (position, rotation and lossy scale).
//
// A collider that is disabled, deactivated or destroyed drops its overlaps without any
// OnTriggerExit; when it comes back, OnTriggerEnter is raised anew.
class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0};  // offset of the shape in the object's local space

  // The world-space volume and its axis-aligned bounds, as the transform stands now.
  Shape worldShape() const;
  Bounds bounds() const { return worldShape().bounds(); }
  // The enabled Rigidbody on this object or its nearest parent that has one; nullptr for a
  // static collider.
  Rigidbody* attachedRigidbody() const;

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

  // The shape in a given placement of the object.
  virtual Shape ShapeFor(const ColliderSpace& space) const = 0;

 private:
  friend class PhysicsSystem;
  int slot_ = -1;        // index among the system's colliders while enabled
  uint32_t serial_ = 0;  // changes at every enable, so old overlaps are recognised as gone
};

}  // namespace engine
