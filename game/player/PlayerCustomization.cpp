/*
 * Replaces the player's model: it moves carried items out of the old one, destroys it,
 * instantiates the body and fits the other parts to the head bone. Only then are the new animator
 * and stack marker handed to PlayerController and ObjectsHolder. Failures after the body exists go
 * through ShowError, which removes the partial model. Models are recognised by the name
 * kModelName, so that name links building and clearing.
 */
#include "game/player/PlayerCustomization.h"

#include "engine/base/Log.h"
#include "engine/render/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"
#include "game/core/ObjectsHolder.h"
#include "game/player/PlayerController.h"

MEADOW_COMPONENT(PlayerCustomization);
MEADOW_METHOD(PlayerCustomization, Customize);
MEADOW_METHOD(PlayerCustomization, ClearCurrentModel);

void PlayerCustomization::Customize() {
  // On the player's object or above it, so several outfits can sit on children of the player.
  if (!_playerController)
    _playerController = gameObject()->GetComponentInParent<PlayerController>();
  if (!_objectsHolder) _objectsHolder = gameObject()->GetComponentInParent<ObjectsHolder>();
  // Checked before anything is destroyed, so a missing required part leaves the current model in
  // place.
  if (!body || !head || !modelParent) return;

  // Must precede the clearing, because the stack's marker may sit inside the model about to be
  // destroyed.
  RescueCarriedItems();
  ClearCurrentModel();

  engine::World& w = world();
  _body = w.Instantiate(body.Get(), modelParent.Get());
  if (!_body) return;
  // ClearCurrentModel searches for this name; without it, a model not tracked by _body could not
  // be found and removed.
  _body->SetName(kModelName);
  _body->transform()->SetLocalScale(glm::vec3(modelScale));

  engine::Transform* headBone = _body->transform()->FindDescendant(headObjectName);
  if (!headBone) {
    ShowError("Cannot find head object with name " + headObjectName + ", in the " + _body->name() +
              " object.");
    return;
  }
  _head = w.Instantiate(head.Get(), headBone);
  // Face, hair, headdress and the stack marker are optional and skipped when unset.
  if (face) _face = w.Instantiate(face.Get(), headBone);
  if (hair) _hair = w.Instantiate(hair.Get(), headBone);
  if (headdress) _headdress = w.Instantiate(headdress.Get(), headBone);
  if (objectsPositionBase)
    if (engine::GameObject* marker =
            w.Instantiate(objectsPositionBase->gameObject(), _body->transform()))
      _objectsInHandsPosition = marker->transform();

  auto* animator = _body ? _body->GetComponent<engine::Animator>() : nullptr;
  if (!animator) {
    ShowError("Cannot find Animator component, on the " + std::string(kModelName) + " object!");
    return;
  }
  // The procedural animator never moves the model's root, so there is no root motion to
  // switch off.
  if (_playerController) _playerController->AddAnimator(animator);
  // Brings the stack from the player's own transform, where the rescue may have put it, to the new
  // model. Without a marker it stays where it is.
  if (_objectsHolder && _objectsInHandsPosition)
    _objectsHolder->UpdateBeginPosition(_objectsInHandsPosition.Get());
}

void PlayerCustomization::RescueCarriedItems() {
  if (!_objectsHolder || !modelParent) return;
  engine::Transform* marker = _objectsHolder->listBeginPosition.Get();
  // Only a marker strictly below modelParent is at risk; modelParent itself survives the clearing,
  // so a marker there needs no move.
  if (marker && marker->IsChildOf(modelParent.Get()) && marker != modelParent.Get())
    _objectsHolder->UpdateBeginPosition(transform());
}

// Does not move carried items out; Customize does that before calling.
void PlayerCustomization::ClearCurrentModel() {
  engine::World& w = world();
  if (_body) w.DestroyImmediate(_body.Get());
  // Catches models that _body does not refer to, such as several left under the same parent.
  if (modelParent)
    while (engine::Transform* old = modelParent->FindDescendant(kModelName)) {
      // Without this exit, the search could keep returning the same dying object and never end.
      if (!old->gameObject()->Alive()) break;  // already on its way out
      w.DestroyImmediate(old->gameObject());
    }
  _body = _head = _face = _hair = _headdress = nullptr;
  _objectsInHandsPosition = nullptr;
}

// Callers compose the message first, since it may read _body, which the clearing resets.
void PlayerCustomization::ShowError(const std::string& error) {
  engine::Log::Error(error);
  ClearCurrentModel();
}

void PlayerCustomization::Serialize(engine::Archive& a) {
  a("body", body)("head", head)("face", face)("hair", hair)("headdress", headdress)(
      "objectsPositionBase", objectsPositionBase)("modelParent", modelParent)(
      "headObjectName", headObjectName)("modelScale", modelScale);
}
