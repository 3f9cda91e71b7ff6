/*
 * Moves the player from joystick or axis input, plays the walking effects and keeps the animators
 * in step with what the hands hold. Awake gathers the sibling components, and Start passes the
 * character data to the objects holder. From then on FixedUpdate drives Move, while other code
 * calls the take and give methods, which delegate to the holder and refresh the holding flag. Most
 * component references may be missing, and the methods then fall back to a neutral result.
 */
#include "game/player/PlayerController.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/time/Time.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/CharacterData.h"
#include "game/player/SimpleJoystick.h"
#include "game/ui/SettingsUI.h"

MEADOW_COMPONENT(PlayerController);

SimpleJoystick* PlayerController::_joystick() {
  return SimpleJoystick::Instance();
}

void PlayerController::Awake() {
  _playerData = gameObject()->GetComponent<CharacterData>();
  _rigidbody = gameObject()->GetComponent<engine::Rigidbody>();
  _objectsHolder = gameObject()->GetComponent<ObjectsHolder>();
  _audioSource = gameObject()->GetComponent<engine::AudioSource>();
}

void PlayerController::Start() {
  // Awake has already looked up both components, so the references are ready here.
  if (_objectsHolder) _objectsHolder->SetCharacterData(_playerData.Get());
  _initialRotation = transform()->localEulerAngles();
}

void PlayerController::FixedUpdate() {
  Move();
}

void PlayerController::Move() {
  SimpleJoystick* joystick = _joystick();
  // The axes are read directly only when there is no joystick.
  const float h = joystick ? joystick->Horizontal() : engine::Input::GetAxis("Horizontal");
  const float v = joystick ? joystick->Vertical() : engine::Input::GetAxis("Vertical");
  const glm::vec3 input(h, 0, v);
  const float m = glm::length(input);
  // Splits the input into direction and strength m. The threshold avoids dividing by zero, so b is
  // about 1 when there is input and 0 otherwise.
  const glm::vec3 direction = m > 0.00001f ? input / m : glm::vec3(0);
  const float b = glm::length(direction);

  if (b > 0) {
    // The arguments are x then z, so heading is measured from +z: input (0, 1) gives 0 degrees and
    // (1, 0) gives 90.
    const float heading = glm::degrees(std::atan2(direction.x, direction.z));
    transform()->SetLocalEulerAngles(
        {_initialRotation.x, _initialRotation.y + heading, _initialRotation.z});
    float f = 1;
    // A gentle push slows the walk but never below 0.3: m 0.4 gives 0.7, and from about 0.7
    // upwards f stays 1.
    if (m + 0.3f <= 1 && joystick && joystick->ChangePLayerSpeed) f = m + 0.3f;
    const float speed = _playerData ? _playerData->MovementSpeed : 0;
    // Uses forward() after the rotation above, so the step follows the new heading; taken earlier,
    // it would follow the previous one.
    const glm::vec3 step = transform()->forward() * f * speed * engine::Time::fixedDeltaTime();
    if (_rigidbody)
      _rigidbody->MovePosition(_rigidbody->position() + step);
    else
      transform()->SetPosition(transform()->position() + step);
    // Fires only when the particles are not already running, so the walking sound is not restarted
    // on every physics step. Without moveParticles there is no sound either.
    if (b > 0.1f && moveParticles && !(moveParticles->isPlaying() && moveParticles->isEmitting())) {
      moveParticles->Play();
      if (engine::SaveStore::Main().GetBool(SettingsUI::SoudSavekey, true) && _audioSource)
        _audioSource->Play();
    }
  } else if (moveParticles && (moveParticles->isPlaying() || moveParticles->isEmitting())) {
    moveParticles->Stop();
    if (_audioSource) _audioSource->Stop();
  }
  for (auto& animator : playerAnimators)
    if (animator) animator->SetFloat(Movement, b);
}

void PlayerController::SetHolding(bool holding) {
  for (auto& animator : playerAnimators)
    if (animator) animator->SetBool(ObjectsInHands, holding);
}

bool PlayerController::TakeResource(CollectableObject* item, const glm::vec3& localScale) {
  if (!_objectsHolder) return false;
  const bool taken = _objectsHolder->AddToList(item, localScale);
  // Set only on success; a refused item leaves the animation as it was.
  if (taken) SetHolding(true);
  return taken;
}

CollectableObject* PlayerController::GiveResource(const ObjectSettings* resource) {
  if (!_objectsHolder) return nullptr;
  CollectableObject* item = _objectsHolder->RemoveFromList(resource);
  // Tested after the removal, so handing over the last item is what drops the carrying pose.
  if (_objectsHolder->HandsIsEmpty()) SetHolding(false);
  return item;
}

CollectableObject* PlayerController::GiveResource() {
  if (!_objectsHolder) return nullptr;
  CollectableObject* item = _objectsHolder->RemoveFromList();
  if (_objectsHolder->HandsIsEmpty()) SetHolding(false);
  return item;
}

bool PlayerController::CanTake() const {
  return _objectsHolder && !_objectsHolder->HandsIsFull();
}

int PlayerController::ObjectsCountInHand() const {
  return _objectsHolder ? _objectsHolder->ObjectsCountInHand() : 0;
}

void PlayerController::MoveToPosition(const glm::vec3& position) {
  transform()->SetPosition(position);
  // Move adds its step to the body's position rather than the transform's, so both must be
  // relocated or the next step would start from the old place.
  if (_rigidbody) _rigidbody->Teleport(position);
}

void PlayerController::AddAnimator(engine::Animator* animator) {
  // Replaces the whole list, so animators of a discarded model are no longer driven.
  playerAnimators.clear();
  playerAnimators.emplace_back(animator);
}

glm::vec3 PlayerController::GetListbeginPosition() const {
  return _objectsHolder ? _objectsHolder->BeginPosition() : transform()->position();
}

void PlayerController::TakeObjectTest() {
  // Toggles only the pose; the holder's contents are untouched.
  _objectTaken = !_objectTaken;
  SetHolding(_objectTaken);
}

void PlayerController::Serialize(engine::Archive& a) {
  a("playerAnimators", playerAnimators)("moveParticles", moveParticles);
}
