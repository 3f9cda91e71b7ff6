/*
 * Gathers the object's direct children and places them by index, filling one column before moving
 * to the next. InitializeGrid rebuilds the list and then lays it out; PositionateGridElements
 * works on the stored list, so children added since the last rebuild are not placed.
 */
#include "game/creative/CreativeGrid.h"

#include <climits>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"

MEADOW_COMPONENT(CreativeGrid);
MEADOW_METHOD(CreativeGrid, InitializeGrid);
MEADOW_METHOD(CreativeGrid, PositionateGridElements);

namespace {
int ToInt(double v) {
  if (!(v == v)) return 0;  // NaN
  // Clamp first: casting a double outside the range of int is undefined behaviour.
  return static_cast<int>(std::fmax(INT_MIN, std::fmin(INT_MAX, v)));
}
}  // namespace

void CreativeGrid::InitializeGrid() {
  _gridElements.clear();
  for (engine::Transform* child : transform()->children()) _gridElements.emplace_back(child);
  PositionateGridElements();
}

void CreativeGrid::PositionateGridElements() {
  engine::Log::Info("totalElements = " + std::to_string(_gridElements.size()));
  // Halves go to the even neighbour (the default rounding mode).
  const int columnsCount = ToInt(std::nearbyint(gridLenght));
  engine::Log::Info("columnsCount = " + std::to_string(columnsCount));
  if (!(gridElementsOffset > 0)) {
    engine::Log::Error("CreativeGrid " + gameObject()->Path() +
                       ": gridElementsOffset must be above 0; nothing was laid out");
    return;
  }
  // The highest row index, not the count: length 30 and offset 4 give ceil(7.5) - 1 = 7, so rows 0
  // to 7 hold eight elements, the last 28 from the corner.
  const int rowCapacity = ToInt(std::ceil(double(gridLenght) / gridElementsOffset)) - 1;
  engine::Log::Info("rowCapacity = " + std::to_string(rowCapacity));
  if (!gridInitialPosition || _gridElements.empty() || !_gridElements.front()) return;

  const glm::vec3 corner = gridInitialPosition->position();
  // The first element's height is used for all; the marker supplies only x and z.
  const float y = _gridElements.front()->position().y;
  int f = 0, g = 0;
  for (auto& element : _gridElements) {
    // An element that no longer exists still uses up its slot, so the others keep their places.
    if (element)
      element->SetPosition(
          {corner.x + gridElementsOffset * float(g), y, corner.z - gridElementsOffset * float(f)});
    if (f + 1 > rowCapacity) {
      f = 0;
      ++g;
    } else {
      ++f;
    }
  }
}

void CreativeGrid::Serialize(engine::Archive& a) {
  a("gridInitialPosition", gridInitialPosition)("gridLenght", gridLenght)("gridElementsOffset",
                                                                          gridElementsOffset);
}
