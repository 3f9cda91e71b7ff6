#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

#include "engine/physics/ForceMode.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsSystem;

// A body moved by the physics step. A non-kinematic body integrates its velocity every
// fixed step and is pushed out of solid static and kinematic colliders; a kinematic one
// moves only through MovePosition/MoveRotation (and is then pushed out the same way).
// Gravity is off unless asked for: the shop's characters walk on a flat floor.
class Rigidbody final : public Component {
 public:
  bool isKinematic = false;
  bool useGravity = false;
  float mass = 1;
  float drag = 0;  // velocity lost per second, as a fraction
  float angularDrag = 0.05f;
  glm::vec3 velocity{0};
  glm::vec3 angularVelocity{0};  // radians per second, world axes
  bool freezeRotationX = false, freezeRotationY = false, freezeRotationZ = false;

  glm::vec3 position() const;
  glm::quat rotation() const;
  void SetFreezeRotation(bool freeze) {
    freezeRotationX = freezeRotationY = freezeRotationZ = freeze;
  }

  // Moves the body to a world pose in the next fixed step; the latest call wins.
  void MovePosition(const glm::vec3& position) { targetPosition_ = position; }
  void MoveRotation(const glm::quat& rotation) { targetRotation_ = rotation; }
  // Puts the body there at once and drops a move still waiting for the next step.
  void Teleport(const glm::vec3& position);
  // Applied in the next fixed step; kinematic bodies ignore forces.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsSystem;
  std::optional<glm::vec3> targetPosition_;
  std::optional<glm::quat> targetRotation_;
  glm::vec3 acceleration_{0};    // per second, applied over the step
  glm::vec3 velocityChange_{0};  // applied at once
  int slot_ = -1;
  uint32_t enabledAt_ = 0;  // its object's deactivation count when it was added
};

}  // namespace engine
