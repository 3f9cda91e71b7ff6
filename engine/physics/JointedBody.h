#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class Collider;
class JointedBodySystem;

// One bone of a jointed chain (a ragdoll), simulated by the rigid-body library behind
// JointedBodySystem. Its shape is the box, sphere or capsule collider on its object; the
// engine's own physics leaves that collider out, so bones never block walkers or set off
// trigger zones, and the collider's enabled flag only says whether the bone touches the
// floor. A joint ties the bone to `connectedBody` at this object's origin and lets it tilt
// up to `swingLimit` degrees from its rest direction and twist up to `twistLimit`.
//
// While kinematic the bone follows its transform (the animated pose); while simulated its
// transform follows the bone. Turning kinematic again puts the transform back into the
// local pose it had when the simulation took over, so a character stands up as it was.
class JointedBody final : public Component {
 public:
  bool isKinematic = true;
  float mass = 1;
  float drag = 0.05f;  // velocity lost per second, as a fraction
  float angularDrag = 0.4f;
  Ref<JointedBody> connectedBody;
  float swingLimit = 40;
  float twistLimit = 20;

  // Applied in the next step while simulated; kinematic bones ignore forces.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  // As of the last step.
  glm::vec3 velocity() const { return velocity_; }
  bool simulated() const { return simulated_; }
  Collider* shapeCollider() const;

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class JointedBodySystem;
  glm::vec3 impulse_{0};  // velocity change waiting for the next step
  glm::vec3 force_{0};    // acceleration over the next step
  glm::vec3 velocity_{0};
  bool simulated_ = false;  // what the library was last told
  glm::vec3 restPosition_{0};
  glm::quat restRotation_{1, 0, 0, 0};
};

}  // namespace engine
