/*
 * Collects events in memory and writes them in batches as lines of JSON. ReportEvent sends once
 * the buffer is full and Tick once its oldest event is old enough; both end in Send, as does
 * SendEventsBuffer. Send empties the buffer whether or not the events could be written. ReadRecord
 * turns such a file back into events.
 */
#include "engine/platform/EventAnalytics.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/LocalTime.h"
#include "engine/base/Log.h"
#include "engine/platform/EventAnalyticsSystem.h"
#include "engine/save/SaveStore.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// The ordered JSON type keeps the parameters in the order given. If a key comes twice, the later
// value replaces the earlier one; an absent value is written as null.
nlohmann::ordered_json ToJson(const EventAnalytics::Event& e) {
  nlohmann::ordered_json line;
  line["time"] = e.time;
  line["event"] = e.name;
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const AnalyticsParam& p : e.parameters) {
    if (auto* s = std::get_if<std::string>(&p.value))
      params[p.key] = *s;
    else if (auto* i = std::get_if<int64_t>(&p.value))
      params[p.key] = *i;
    else
      params[p.key] = nullptr;
  }
  line["parameters"] = std::move(params);
  return line;
}

}  // namespace

std::string AnalyticsText(const AnalyticsValue& value) {
  if (auto* s = std::get_if<std::string>(&value)) return *s;
  if (auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
  return {};
}

EventAnalytics& EventAnalytics::Instance() {
  static EventAnalytics instance;
  return instance;
}

void EventAnalytics::ReportEvent(std::string_view name, const AnalyticsParams& parameters) {
  World* world = World::Current();
  // The world's system sends what is left when the game pauses, quits or ends.
  if (world) world->System<EventAnalyticsSystem>();
  // Only the first event of a batch sets the age. It uses the world's unscaled time, the same
  // clock EventAnalyticsSystem passes to Tick.
  if (buffer_.empty()) oldestAt_ = world ? world->time().unscaledTime : 0;
  buffer_.push_back({LocalTimeText("%Y-%m-%dT%H:%M:%S"), std::string(name), parameters});
  if (buffer_.size() >= kBatchSize) Send();
}

void EventAnalytics::SendEventsBuffer() {
  Send();
}

void EventAnalytics::Tick(double now) {
  if (!buffer_.empty() && now - oldestAt_ >= kBatchSeconds) Send();
}

std::filesystem::path EventAnalytics::RecordPath() {
  const std::filesystem::path& save = SaveStore::Main().file();
  if (save.empty()) return {};
  return save.parent_path() / kRecordFileName;
}

void EventAnalytics::Send() {
  if (buffer_.empty()) return;
  std::filesystem::path file = RecordPath();
  if (file.empty()) {
    if (!warnedNoRecord_)
      Log::Info("analytics: the save is kept in memory only, so events are not recorded");
    warnedNoRecord_ = true;
    // Dropped rather than kept, so the buffer does not grow while there is nowhere to write.
    buffer_.clear();
    return;
  }
  // A long-kept record moves aside once, so it never grows without bound.
  std::error_code ec;
  // On an error, such as a missing file, file_size returns the largest possible value, which
  // passes the size test; the check of ec keeps that from causing a rename.
  if (std::filesystem::file_size(file, ec) > kRecordMaxBytes && !ec)
    std::filesystem::rename(file, std::filesystem::path(file).replace_extension(".old.jsonl"), ec);
  std::string lines;
  // A line torn by a kill mid-write ends here, so it does not swallow the first new one.
  if (std::ifstream last{file, std::ios::binary | std::ios::ate}; last && last.tellg() > 0) {
    // The stream was opened at its end, so tellg above gave the size; an empty file has no last
    // byte to look at.
    last.seekg(-1, std::ios::end);
    if (last.get() != '\n') lines = "\n";
  }
  for (const Event& e : buffer_) lines += ToJson(e).dump() + "\n";
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << lines;
  // Flushed before the check, so that a failed write shows in the stream's state.
  out.flush();
  if (!out) {
    // The record is a copy for people to read; the game goes on without it.
    if (!warnedWrite_) Log::Warning("analytics: cannot append to " + file.string());
    warnedWrite_ = true;
  }
  buffer_.clear();
}

std::vector<EventAnalytics::Event> EventAnalytics::ReadRecord(const std::filesystem::path& file) {
  std::vector<Event> events;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions turned off, a broken line gives a discarded value, which is not an object
    // and so is skipped below.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) continue;
    Event e;
    e.name = j["event"].get<std::string>();
    if (j.contains("time") && j["time"].is_string()) e.time = j["time"].get<std::string>();
    if (j.contains("parameters") && j["parameters"].is_object())
      for (auto& [key, v] : j["parameters"].items()) {
        // Stays empty for null and for kinds an event cannot hold: a parameter of 1.5 or true
        // keeps its key but loses its value.
        AnalyticsValue value;
        if (v.is_string())
          value = v.get<std::string>();
        else if (v.is_number_integer())
          value = v.get<int64_t>();
        e.parameters.push_back({key, std::move(value)});
      }
    events.push_back(std::move(e));
  }
  return events;
}

}  // namespace engine
