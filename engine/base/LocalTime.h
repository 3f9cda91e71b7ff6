#pragma once

#include <string>

namespace engine {

// The local wall-clock time now, in a strftime format.
std::string LocalTimeText(const char* format);

}  // namespace engine
