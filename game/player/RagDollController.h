#pragma once

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/JointedBody.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"

// Switches a character between its animation and a limp ragdoll of jointed bones, and
// throws the ragdoll upwards. Bound to scene events; nothing in the game calls it. The
// hips root may be the parent of a model that PlayerCustomization rebuilds: the bones are
// found again at every switch.
class RagDollController : public engine::Component {
 public:
  engine::Ref<engine::Transform> hipsRoot;
  engine::Ref<engine::Animator> anim;
  bool needDisableMainColliderAndRigidbody = true;
  engine::Ref<engine::Collider> mainCollider;
  engine::Ref<engine::Rigidbody> mainRigidBody;
  std::vector<engine::Ref<engine::JointedBody>> rigidBodies;
  std::vector<engine::Ref<engine::Collider>> colliders;

  void EnableRagDoll() { ChangeRagDollState(true); }
  // Animated (false) or ragdoll (true).
  void ChangeRagDollState(bool state);
  void ApplyForceToRagDoll();

  void Awake() override;
  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  // Every active jointed body and collider under the hips, and the animator when unknown.
  void FindBones();
};
