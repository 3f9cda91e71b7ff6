#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class ObjectsHolder;
class PlayerController;

// Builds the player's visible model from parts: a body, and a head, face, hair and
// headdress fitted onto the body's head bone. The new model's animator drives the player
// and a copy of the stack's base marker inside it carries the stack. Run on demand (a
// scene control); no game flow calls it.
class PlayerCustomization : public engine::Component {
 public:
  static constexpr const char* kModelName = "player_model_female";

  engine::Ref<engine::GameObject> body;
  engine::Ref<engine::GameObject> head;
  engine::Ref<engine::GameObject> face;
  engine::Ref<engine::GameObject> hair;
  engine::Ref<engine::GameObject> headdress;
  engine::Ref<engine::Transform> objectsPositionBase;
  engine::Ref<engine::Transform> modelParent;
  std::string headObjectName = "+ Head";
  float modelScale = 0.8f;

  void Customize();
  void ClearCurrentModel();
  void ShowError(const std::string& error);

  engine::GameObject* model() const { return _body.Get(); }
  engine::Transform* objectsInHandsPosition() const { return _objectsInHandsPosition.Get(); }

  void Serialize(engine::Archive& a) override;

 private:
  // Carried items live under the stack's marker; before the model holding it goes they move
  // to the player's own object, so no good is lost with the old model.
  void RescueCarriedItems();

  engine::Ref<engine::GameObject> _body, _head, _face, _hair, _headdress;
  engine::Ref<engine::Transform> _objectsInHandsPosition;
  engine::Ref<PlayerController> _playerController;
  engine::Ref<ObjectsHolder> _objectsHolder;
};
