#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

// Lays the direct children of its object out in columns from a corner: each column runs
// toward -z, columns advance toward +x. Bound in a recording scene; nothing in the game
// calls it.
class CreativeGrid : public engine::Component {
 public:
  engine::Ref<engine::Transform> gridInitialPosition;
  float gridLenght = 30;
  float gridElementsOffset = 1;

  void InitializeGrid();
  void PositionateGridElements();
  const std::vector<engine::Ref<engine::Transform>>& gridElements() const { return _gridElements; }

  void Serialize(engine::Archive& a) override;

 private:
  std::vector<engine::Ref<engine::Transform>> _gridElements;
};
