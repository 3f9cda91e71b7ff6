#pragma once

#include <algorithm>
#include <glm/glm.hpp>

namespace Utils {

// Where the k-th pickup of a pile lies, relative to the pile's first slot: dimension.x
// slots in a row, dimension.y rows in a layer, layers stacked upward; rows run along -z.
// A dimension below 1 counts as 1, so a bad layout never divides by zero.
inline glm::vec3 MoneyGridOffset(int k, glm::ivec2 dimension, const glm::vec3& spacing) {
  const int x = std::max(1, dimension.x), y = std::max(1, dimension.y);
  const int row = k / x, layer = k / (x * y);
  const int along = k - row * y, across = row - layer * x;
  return {spacing.x * static_cast<float>(across), spacing.y * static_cast<float>(layer),
          -spacing.z * static_cast<float>(along)};
}

}  // namespace Utils
