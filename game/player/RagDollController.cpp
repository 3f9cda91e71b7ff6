/*
 * Switches between animated and ragdoll states by giving the bones and the main body opposite
 * settings. Awake fills in references the scene left empty, and Start collects the bones without
 * changing state. ChangeRagDollState collects them again before switching, whereas
 * ApplyForceToRagDoll works on the lists as last collected.
 */
#include "game/player/RagDollController.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"

MEADOW_COMPONENT(RagDollController);
MEADOW_METHOD(RagDollController, EnableRagDoll);
MEADOW_METHOD(RagDollController, ChangeRagDollState);
MEADOW_METHOD(RagDollController, ApplyForceToRagDoll);

void RagDollController::Awake() {
  // References set in the scene win; the lookup only fills gaps.
  if (!anim) anim = gameObject()->GetComponent<engine::Animator>();
  if (!mainCollider) mainCollider = gameObject()->GetComponent<engine::Collider>();
  if (!mainRigidBody) mainRigidBody = gameObject()->GetComponent<engine::Rigidbody>();
}

void RagDollController::Start() {
  FindBones();
}

void RagDollController::FindBones() {
  if (!hipsRoot) return;
  engine::GameObject* hips = hipsRoot->gameObject();
  // A model rebuilt under the hips (PlayerCustomization) brings its own animator.
  if (!anim) anim = hips->GetComponentInChildren<engine::Animator>();
  // Rebuilt from nothing, so repeated calls neither duplicate bones nor keep those of a replaced
  // model.
  rigidBodies.clear();
  colliders.clear();
  for (auto* body : hips->GetComponentsInChildren<engine::JointedBody>())
    rigidBodies.emplace_back(body);
  for (auto* collider : hips->GetComponentsInChildren<engine::Collider>())
    colliders.emplace_back(collider);
}

void RagDollController::ChangeRagDollState(bool state) {
  // The bones are looked for again, so a model rebuilt since the start is switched too.
  FindBones();
  // The animator is off while the ragdoll is on; otherwise both would pose the same bones.
  if (anim) anim->SetEnabled(!state);
  if (needDisableMainColliderAndRigidbody) {
    if (mainCollider) mainCollider->SetEnabled(!state);
    // Opposite to the bones: as a ragdoll the main body is kinematic and the bones are simulated;
    // when animated it is the other way round.
    if (mainRigidBody) mainRigidBody->isKinematic = state;
  }
  for (auto& body : rigidBodies)
    if (body) body->isKinematic = !state;
  // Runs after the main collider is switched, so a mainCollider lying under the hips would be in
  // this list too and end up with the bones' setting.
  for (auto& collider : colliders)
    if (collider) collider->SetEnabled(state);
}

// Call after the ragdoll is switched on: animated bones are kinematic, and kinematic bodies do not
// respond to forces. As an impulse, the effect depends on mass: 10 on a 2 kg bone adds 5 m/s.
void RagDollController::ApplyForceToRagDoll() {
  const glm::vec3 up(0, 10, 0);
  for (auto& body : rigidBodies) {
    if (mainRigidBody) mainRigidBody->AddForce(up, engine::ForceMode::Impulse);
    if (body) body->AddForce(up, engine::ForceMode::Impulse);
  }
}

void RagDollController::Serialize(engine::Archive& a) {
  // The bone lists are not archived, because FindBones rebuilds them.
  a("hipsRoot", hipsRoot)("anim", anim)("needDisableMainColliderAndRigidbody",
                                        needDisableMainColliderAndRigidbody)(
      "mainCollider", mainCollider)("mainRigidBody", mainRigidBody);
}
