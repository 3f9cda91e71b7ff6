#pragma once

#include <string>

namespace Utils {

// "count/capacity": how stacks, beds and vitrines show how full they are.
inline std::string FillText(int count, int capacity) {
  return std::to_string(count) + "/" + std::to_string(capacity);
}

}  // namespace Utils
