#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "game/creative/CreativeGrid.h"

class PlayerController;

// Knows the recording scene's grids and the player; kept for scenes that look them up.
class CreativeGridController : public engine::Component {
 public:
  engine::Ref<PlayerController> playerController;
  float checkDistance = 10;

  const std::vector<engine::Ref<CreativeGrid>>& creativeGrids() const { return _creativeGrids; }
  engine::Transform* playerTransform() const { return _playerTransform.Get(); }

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  std::vector<engine::Ref<CreativeGrid>> _creativeGrids;
  engine::Ref<engine::Transform> _playerTransform;
};
