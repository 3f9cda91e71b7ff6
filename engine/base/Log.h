#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// One logger for the whole process. Messages may carry console colour markup
// (<color=red>...</color>, <b>...</b>); it is turned into ANSI codes on a terminal
// and stripped everywhere else.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string& plain)>;

  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);
  // A message about one object: the object (its path, say) follows the message, apart.
  static void Info(std::string_view message, std::string_view context) {
    Write(LogLevel::Info, message, context);
  }
  static void Write(LogLevel level, std::string_view message, std::string_view context);

  // Replaces console output (tests capture messages this way); an empty sink restores it.
  static void SetSink(Sink sink);
  // Messages below this level are not written to the console (they are still counted).
  static void SetConsoleLevel(LogLevel level);

  static int Count(LogLevel level);
  static void ResetCounts();

  static std::string StripMarkup(std::string_view text);
};

// Concatenates anything streamable: Str("bed ", 3, " of ", name).
template <class... A>
std::string Str(A&&... parts) {
  std::ostringstream out;
  (out << ... << parts);
  return out.str();
}

}  // namespace engine
