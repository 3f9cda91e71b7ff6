#pragma once

#include <cstdint>

#include "engine/serialize/Archive.h"

namespace Utils {

// Where a customer is in its visit.
enum class CustomerState : int32_t {
  GoToTarget = 0,     // walking to a vitrine, or to its first desk
  TakeProducts = 1,   // taking units at a vitrine, or just arrived at the first desk
  WaitingForBuy = 2,  // joins the first desk's queue on arrival
  Wrapping = 3,       // wrapped: walking to the cash desk
  GoToExit = 4,       // waiting in a desk queue, or walking out
};

}  // namespace Utils

MEADOW_ENUM_NAMES(Utils::CustomerState, "GoToTarget", "TakeProducts", "WaitingForBuy", "Wrapping",
                  "GoToExit");
