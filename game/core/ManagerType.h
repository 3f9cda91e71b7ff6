#pragma once

#include <cstdint>

#include "engine/serialize/Archive.h"

namespace Utils {

// A walking boost manager's offer; the number also picks the icon of the boost labels.
enum class ManagerType : int32_t {
  DoubleCustomers = 0,
  DoubleMoney = 1,
};

}  // namespace Utils

MEADOW_ENUM_NAMES(Utils::ManagerType, "DoubleCustomers", "DoubleMoney");
