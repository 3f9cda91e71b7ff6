#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace test {

// Collects log messages while alive, instead of printing them.
class LogCapture {
 public:
  struct Line {
    engine::LogLevel level;
    std::string text;
  };

  LogCapture() {
    engine::Log::SetSink([this](engine::LogLevel level, const std::string& text) {
      lines.push_back({level, text});
    });
  }
  ~LogCapture() { engine::Log::SetSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Messages of a level that contain every one of the given fragments.
  template <class... S>
  int Count(engine::LogLevel level, const S&... fragments) const {
    int n = 0;
    for (auto& l : lines)
      if (l.level == level && ((l.text.find(fragments) != std::string::npos) && ...)) ++n;
    return n;
  }
  std::string All() const {
    std::string out;
    for (auto& l : lines) out += l.text + "\n";
    return out;
  }

  std::vector<Line> lines;
};

}  // namespace test
