#pragma once

#include <string>

#include "engine/serialize/Archive.h"

namespace engine {

// Reads a JSON file (comments allowed). On failure returns false with a message that
// names the file, and for a syntax error its line and column ("a.json:3:14: ...").
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

}  // namespace engine
