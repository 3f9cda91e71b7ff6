/*
 * Loads a JSON list of timed inputs and replays it into the input feed as game time passes. Load()
 * reads the file and Read() checks every entry, stopping at the first bad one with its index, then
 * sorts them by time. PlayScriptSystem walks the sorted list with a single index that only moves
 * forward until SetScript() resets it, so the time order is what makes the replay correct.
 */
#include "app/PlayScript.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/serialize/JsonFile.h"

namespace {

bool ReadPoint(const nlohmann::json& j, glm::vec2& out) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
  // Checked as doubles: one beyond a float's range would be undefined to convert.
  const double x = j[0].get<double>(), y = j[1].get<double>(), big = 1e9;
  // Written as a negated <= so that NaN fails as well as 1e300.
  if (!(std::fabs(x) <= big && std::fabs(y) <= big)) return false;
  out = {static_cast<float>(x), static_cast<float>(y)};
  return true;
}

}  // namespace

bool PlayScript::Load(const std::string& path, PlayScript& out, std::string& error) {
  // Told apart from an unreadable file: a directory opens as a stream on Linux.
  std::error_code ec;
  // The error_code overload does not throw; a path that does not exist gives false here and is
  // left to ReadJsonFile() to report.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory, not a play script";
    return false;
  }
  nlohmann::json doc;
  return engine::ReadJsonFile(path, doc, error) && Read(doc, path, out, error);
}

bool PlayScript::Read(const nlohmann::json& doc, const std::string& path, PlayScript& out,
                      std::string& error) {
  if (!doc.is_array()) {
    error = path + ": expected a list of entries";
    return false;
  }
  // Entries are added one by one, so after a failure out may hold just the first part of the
  // script; use it only when the result is true.
  out.entries.clear();
  for (size_t i = 0; i < doc.size(); ++i) {
    const nlohmann::json& e = doc[i];
    auto fail = [&](const std::string& why) {
      error = path + ": entry " + std::to_string(i) + ": " + why;
      return false;
    };
    if (!e.is_object()) return fail("expected {\"t\": seconds, ...}");
    // The negated comparison refuses NaN along with negative times.
    if (!e.contains("t") || !e["t"].is_number() || !(e["t"].get<double>() >= 0))
      return fail("\"t\" must be a number of seconds, 0 or more");
    Entry entry;
    entry.t = e["t"].get<double>();
    const bool axis = e.contains("axis"), pointer = e.contains("pointer");
    // Equal flags mean both keys or neither.
    if (axis == pointer) return fail("needs exactly one of \"axis\" or \"pointer\"");
    if (axis) {
      if (!ReadPoint(e["axis"], entry.value)) return fail("\"axis\" must be [x, y]");
      // Limits each component by itself: [3, 0.5] becomes [1, 0.5], and a full diagonal [1, 1]
      // stays. The kind needs no setting, as Axis is an entry's default.
      entry.value = glm::clamp(entry.value, glm::vec2(-1), glm::vec2(1));
    } else {
      const std::string kind = e["pointer"].is_string() ? e["pointer"].get<std::string>() : "";
      if (kind == "down")
        entry.kind = Entry::Kind::PointerDown;
      else if (kind == "drag")
        entry.kind = Entry::Kind::PointerDrag;
      else if (kind == "up")
        entry.kind = Entry::Kind::PointerUp;
      else
        return fail("\"pointer\" must be \"down\", \"drag\" or \"up\"");
      if (!e.contains("at") || !ReadPoint(e["at"], entry.value))
        return fail("a pointer entry needs \"at\": [x, y] in window pixels");
    }
    // A misspelt key is an error, so a typing slip cannot be silently ignored.
    for (auto it = e.begin(); it != e.end(); ++it)
      if (it.key() != "t" && it.key() != "axis" && it.key() != "pointer" && it.key() != "at")
        return fail("unknown key \"" + it.key() + "\"");
    out.entries.push_back(entry);
  }
  // Written out of order, entries still apply at their times; ties keep file order.
  std::stable_sort(out.entries.begin(), out.entries.end(),
                   [](const Entry& a, const Entry& b) { return a.t < b.t; });
  return true;
}

void PlayScriptSystem::BeginFrame(engine::World& world) {
  const double now = world.time().time;
  engine::InputFeed& feed = engine::Input::Feed();
  // Applies every entry that has fallen due, in order, so none is lost when several fall between
  // two frames. With frames at 0.00 and 0.02, an entry for 0.01 is sent at 0.02. Each is sent once
  // and not repeated.
  while (next_ < script_.entries.size() && script_.entries[next_].t <= now) {
    const PlayScript::Entry& e = script_.entries[next_++];
    switch (e.kind) {
      case PlayScript::Entry::Kind::Axis:
        feed.GamepadStick(e.value.x, e.value.y);
        break;
      case PlayScript::Entry::Kind::PointerDown:
        feed.PointerDown(0, e.value);
        break;
      case PlayScript::Entry::Kind::PointerDrag:
        feed.PointerMove(e.value);
        break;
      case PlayScript::Entry::Kind::PointerUp:
        feed.PointerUp(0, e.value);
        break;
    }
  }
}
