#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One parameter value of an analytics event: text, a whole number, or nothing.
using AnalyticsValue = std::variant<std::monostate, std::string, int64_t>;
struct AnalyticsParam {
  std::string key;
  AnalyticsValue value;
};
// Parameters in the order they were added.
using AnalyticsParams = std::vector<AnalyticsParam>;

// The value as the log and the record show it: text as it is, numbers in decimal, an
// absent value as empty text.
std::string AnalyticsText(const AnalyticsValue& value);

// Stand-in of an event analytics service. Reported events are buffered in memory and sent
// in batches, as such services do; "sending" appends them to a record beside the save, one
// JSON object a line, that a person can read. Nothing leaves the machine. A batch goes out
// when it holds kBatchSize events, when its oldest event has waited kBatchSeconds of real
// time, when the application is paused or quits, when the world ends, or on request.
class EventAnalytics {
 public:
  static constexpr const char* kRecordFileName = "analytics.jsonl";
  static constexpr size_t kBatchSize = 20;
  static constexpr double kBatchSeconds = 30;
  // Past this size the record moves aside (to analytics.old.jsonl) and starts afresh.
  static constexpr uintmax_t kRecordMaxBytes = 4u << 20;

  struct Event {
    std::string time;  // local wall-clock time of the report, ISO 8601
    std::string name;
    AnalyticsParams parameters;
  };

  // The process-wide instance.
  static EventAnalytics& Instance();

  void ReportEvent(std::string_view name, const AnalyticsParams& parameters);
  // Sends the buffered events now.
  void SendEventsBuffer();
  const std::vector<Event>& buffered() const { return buffer_; }

  // Where batches go: beside the game's save; empty while the save keeps nothing on disk.
  static std::filesystem::path RecordPath();
  // Reads a record back; lines that are not whole events (a torn last line) are skipped.
  static std::vector<Event> ReadRecord(const std::filesystem::path& file);

  // Sends a batch that has waited long enough; `now` is real seconds on any steady clock.
  void Tick(double now);

 private:
  void Send();

  std::vector<Event> buffer_;
  double oldestAt_ = 0;  // steady time of the first buffered event
  bool warnedNoRecord_ = false;
  bool warnedWrite_ = false;
};

}  // namespace engine
