#include "engine/serialize/JsonFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace engine {

bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open (" + std::strerror(errno) + ")";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  try {
    out = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    return true;
  } catch (const Json::parse_error& e) {
    // The library counts bytes; authors want a line and column.
    size_t at = std::min<size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
      if (text[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    std::string reason = e.what();
    if (size_t p = reason.find("parse error"); p != std::string::npos) {
      if (size_t colon = reason.find(": ", p); colon != std::string::npos)
        reason = reason.substr(colon + 2);
    }
    error = path + ":" + std::to_string(line) + ":" + std::to_string(column) +
            ": invalid JSON: " + reason;
    return false;
  }
}

}  // namespace engine
