/*
 * Declares the player component that joins movement, carrying and animation. The engine and game
 * components it works with are held as references found at run time, so an object lacking one
 * still works in part. Callers use the take and give methods instead of changing the stack
 * directly, because those also update the animators.
 */
#pragma once

#include <vector>

#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "game/core/CollectableObject.h"

namespace engine {
class Rigidbody;
class AudioSource;
}  // namespace engine
class CharacterData;
class ObjectsHolder;
class SimpleJoystick;

// The player's character: walks from the joystick every physics step and is the hand
// through which stations give it items and take them back.
class PlayerController : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Animator>> playerAnimators;
  // Also gates the walking sound, which starts and stops together with these particles.
  engine::Ref<engine::ParticleSystem> moveParticles;

  bool TakeResource(CollectableObject* item, const glm::vec3& localScale);
  CollectableObject* GiveResource(const ObjectSettings* resource);
  CollectableObject* GiveResource();
  bool CanTake() const;
  int ObjectsCountInHand() const;
  void MoveToPosition(const glm::vec3& position);
  void AddAnimator(engine::Animator* animator);
  glm::vec3 GetListbeginPosition() const;
  void TakeObjectTest();

  // Null before Awake and on an object without an ObjectsHolder.
  ObjectsHolder* holder() const { return _objectsHolder.Get(); }

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void Serialize(engine::Archive& a) override;

 private:
  void Move();
  void SetHolding(bool holding);
  static SimpleJoystick* _joystick();

  engine::Ref<engine::Rigidbody> _rigidbody;
  engine::Ref<CharacterData> _playerData;
  engine::Ref<ObjectsHolder> _objectsHolder;
  engine::Ref<engine::AudioSource> _audioSource;
  // Recorded in Start; Move adds the heading to its y and keeps x and z.
  glm::vec3 _initialRotation{0};
  bool _objectTaken = false;
  // Hashed once per instance, so the per-step animator calls pass an integer instead of a string.
  int Movement = engine::Animator::StringToHash("Movement");
  int ObjectsInHands = engine::Animator::StringToHash("ObjectsInHands");
};
