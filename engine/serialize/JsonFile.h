#pragma once

#include <string>
#include <string_view>

#include "engine/serialize/Archive.h"

namespace engine {

// Outside JSON nests no deeper than this. Readers of parsed values walk them recursively,
// so without a bound a file of nested brackets would overflow the stack.
constexpr int kMaxJsonDepth = 256;

// Parses JSON text (comments allowed) without throwing. On failure returns false with
// "LINE:COLUMN: invalid JSON: reason"; numbers beyond a double and nesting deeper than
// kMaxJsonDepth fail like syntax errors.
bool ParseJson(std::string_view text, Json& out, std::string& error);

// Reads a JSON file as ParseJson does. On failure returns false with a message that
// names the file, and for a syntax error its line and column ("a.json:3:14: ...").
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

// Writes `value` (indented by `indent` spaces, or on one line for -1) beside the file and
// renames it over, so a reader never sees half of it. On failure returns false with
// "path: cannot be written"; the file as it was stays.
bool WriteJsonFile(const std::string& path, const Json& value, int indent, std::string& error);

}  // namespace engine
