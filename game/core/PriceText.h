#pragma once

#include <charconv>
#include <string>

namespace Utils {

// A price in its shortest decimal form ("150", "12.5"), as the shop's buttons print it.
inline std::string PriceText(float price) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, price).ptr;
  return std::string(buffer, end);
}

}  // namespace Utils
