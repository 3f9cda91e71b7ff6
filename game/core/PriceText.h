#pragma once

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Utils {

// A price in its shortest decimal form ("150", "12.5"), as the shop's buttons print it.
inline std::string PriceText(float price) {
  char buffer[32];
#ifdef __cpp_lib_to_chars
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, price).ptr;
  return std::string(buffer, end);
#else
  // Standard libraries without the floating-point to_chars: the fewest digits that read
  // back as the same float, in fixed notation unless the exponent form is shorter.
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, double(price));
    if (std::strtof(buffer, nullptr) == price) break;
  }
  std::snprintf(buffer, sizeof buffer, "%.*e", digits - 1, double(price));
  const char* e = std::strchr(buffer, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent), double(price));
  return std::strlen(fixed) <= std::strlen(buffer) ? fixed : buffer;
#endif
}

}  // namespace Utils
