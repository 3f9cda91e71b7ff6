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
// A collider that is disabled, deactivated or destroyed ends its contacts at once, with an
// OnTriggerExit to the side that remains (see PhysicsSystem); when it comes back,
// OnTriggerEnter is raised anew.
//
// On the object of a JointedBody the collider is only that bone's shape: it never joins
// this physics, so it neither blocks nor triggers.
class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0};  // offset of the shape in the object's local space

  // The world-space volume and its axis-aligned bounds, as the transform stands now. Kept
  // from call to call until the transform or a field of the shape changes.
  const Shape& worldShape() const;
  const Bounds& bounds() const {
    worldShape();
    return bounds_;
  }
  // The enabled Rigidbody on this object or its nearest parent that has one; nullptr for a
  // static collider.
  Rigidbody* attachedRigidbody() const;

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

  // The shape in a given placement of the object.
  virtual Shape ShapeFor(const ColliderSpace& space) const = 0;

 protected:
  // The fields the shape is made of besides `center`, so that a change to any of them is
  // noticed without building the shape.
  virtual glm::vec4 ShapeFields() const = 0;

 private:
  friend class PhysicsSystem;
  int slot_ = -1;           // index among the system's colliders while enabled
  uint32_t serial_ = 0;     // changes at every enable, so old overlaps are recognised as gone
  int contacts_ = 0;        // overlap pairs the system holds for it
  uint32_t enabledAt_ = 0;  // its object's deactivation count when it was added

  // The system's view as of the last step.
  Rigidbody* body_ = nullptr;
  uint64_t bodyVersion_ = 0;
  uint32_t bodyEpoch_ = 0;
  uint32_t seenChanges_ = 0;  // shapeChanges_ when last looked at
  int stillSteps_ = 0;        // steps since the shape last changed
  int settledSlot_ = -1;      // index among the colliders filed as standing still

  // The world shape cache.
  mutable uint64_t shapeVersion_ = 0;  // the transform's world version it was made for
  mutable glm::vec3 shapeCenter_{0};
  mutable glm::vec4 shapeFields_{0};
  mutable uint32_t shapeChanges_ = 0;  // rises whenever the shape is rebuilt
  mutable Shape shape_;
  mutable Bounds bounds_;
};

}  // namespace engine
