#pragma once

#include <cstdint>

#include "engine/serialize/Archive.h"

namespace Utils {

// The kind of a good. The numbers are fixed: saved content and the stations test them.
enum class ObjectType : int32_t {
  Rose = 0,
  Chamomile = 1,
  Honey = 2,
  Tulip = 3,
  Cotton = 4,
  Teddy = 5,
  CocoaBeans = 6,
  Chocolate = 7,
  Perfume = 8,
  Lavender = 9,
};

}  // namespace Utils

MEADOW_ENUM_NAMES(Utils::ObjectType, "Rose", "Chamomile", "Honey", "Tulip", "Cotton", "Teddy",
                  "CocoaBeans", "Chocolate", "Perfume", "Lavender");
