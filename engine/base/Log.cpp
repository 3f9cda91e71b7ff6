/*
 * Counts each message by level, then hands it as plain text to the sink if one is set, or else
 * prints it to the console. Convert copies the text while TagLength picks out markup tags, which
 * are dropped or replaced by the escape code from AnsiFor. The sink, console level and counts live
 * in one process-wide LogState.
 */
#include "engine/base/Log.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <vector>

namespace engine {
namespace {

struct LogState {
  Log::Sink sink;
  LogLevel consoleLevel = LogLevel::Info;
  std::array<int, 3> counts{};
};

// Built on first use, so logging works even from the constructors of other static objects.
LogState& State() {
  static LogState state;
  return state;
}

// Returns the length of a markup tag starting at text[i], or 0 when there is none.
size_t TagLength(std::string_view text, size_t i) {
  if (text[i] != '<') return 0;
  size_t end = text.find('>', i);
  if (end == std::string_view::npos) return 0;
  std::string_view tag = text.substr(i + 1, end - i - 1);
  // Dropping the slash lets closing tags pass the same checks as opening ones.
  if (tag.starts_with('/')) tag.remove_prefix(1);
  // Other bracketed text, such as "<int>", is not a tag and stays in the message.
  if (tag == "b" || tag == "i" || tag == "color" || tag.starts_with("color=") ||
      tag.starts_with("size=") || tag == "size")
    return end - i + 1;
  return 0;
}

std::string_view AnsiFor(std::string_view tag) {
  // A closing tag resets every style, including those of tags still open around it.
  if (tag.starts_with("</")) return "\x1b[0m";
  if (tag == "<b>") return "\x1b[1m";
  if (tag == "<i>") return "\x1b[3m";
  if (tag.starts_with("<color=")) {
    // Skips the 7 characters of "<color=" and leaves out the final '>': "<color=red>" has 11
    // characters, so 3 remain.
    std::string_view c = tag.substr(7, tag.size() - 8);
    // Strips the quotes of a quoted name; a lone quote becomes an empty name, which falls through
    // to white.
    if (!c.empty() && c.front() == '"') c = c.substr(1, c.size() >= 2 ? c.size() - 2 : 0);
    if (c == "red") return "\x1b[31m";
    if (c == "green") return "\x1b[32m";
    if (c == "yellow" || c == "orange") return "\x1b[33m";
    if (c == "blue") return "\x1b[34m";
    if (c == "magenta" || c == "purple") return "\x1b[35m";
    if (c == "cyan" || c == "aqua") return "\x1b[36m";
    return "\x1b[37m";
  }
  return "";
}

std::string Convert(std::string_view text, bool ansi) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (size_t n = TagLength(text, i)) {
      if (ansi) out += AnsiFor(text.substr(i, n));
      i += n;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view message, std::string_view context) {
  Write(level, Str(message, " (context: ", context, ")"));
}

void Log::Write(LogLevel level, std::string_view message) {
  LogState& s = State();
  // Counted before the sink and the level check, so filtered messages count too.
  s.counts[static_cast<int>(level)]++;
  // The sink receives every level; consoleLevel applies only to the console.
  if (s.sink) {
    s.sink(level, StripMarkup(message));
    return;
  }
  if (level < s.consoleLevel) return;
  FILE* stream = level == LogLevel::Info ? stdout : stderr;
  // Checked per stream, so redirecting stdout to a file leaves colours on stderr.
  bool tty = isatty(fileno(stream));
  static constexpr std::array<const char*, 3> kPrefix = {"", "warning: ", "error: "};
  std::string line = kPrefix[static_cast<int>(level)] + Convert(message, tty);
  if (tty && level != LogLevel::Info) line += "\x1b[0m";
  std::fprintf(stream, "%s\n", line.c_str());
  std::fflush(stream);
}

void Log::SetSink(Sink sink) {
  State().sink = std::move(sink);
}
void Log::SetConsoleLevel(LogLevel level) {
  State().consoleLevel = level;
}
int Log::Count(LogLevel level) {
  return State().counts[static_cast<int>(level)];
}
void Log::ResetCounts() {
  State().counts = {};
}
std::string Log::StripMarkup(std::string_view text) {
  return Convert(text, false);
}

}  // namespace engine
