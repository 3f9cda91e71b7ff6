#pragma once

#include <cstdint>

#include "engine/serialize/Archive.h"

namespace Utils {

// A worker's job; a station's zone reports only workers of its own job.
enum class WorkerType : int32_t {
  Placer = 0,
  Casier = 1,
  Filler = 2,
  Wrapper = 3,
  CottonPlacer = 4,
  CottonFiller = 5,
};

enum class WorkerState : int32_t {
  FillVitrine = 0,
  CollectObject = 1,
  Watering = 2,
  FillMachine = 3,
  Waiting = 4,
};

}  // namespace Utils

MEADOW_ENUM_NAMES(Utils::WorkerType, "Placer", "Casier", "Filler", "Wrapper", "CottonPlacer",
                  "CottonFiller");
MEADOW_ENUM_NAMES(Utils::WorkerState, "FillVitrine", "CollectObject", "Watering", "FillMachine",
                  "Waiting");
