#pragma once

#include "engine/scene/Component.h"
#include "engine/serialize/Archive.h"

// Bobs an object along one local axis and can spin it about the vertical.
class Floater : public engine::Component {
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };

  float amplitude = 0.5f;
  float frequency = 1;
  Direction direction = Direction::Z;
  bool rotate = false;
  float degreesPerSecond = 0;
  bool Animate = false;

  void Start() override;
  void Update() override;
  void Serialize(engine::Archive& a) override;

 private:
  float tempPos = 0;
};

MEADOW_ENUM_NAMES(Floater::Direction, "X", "Y", "Z");
