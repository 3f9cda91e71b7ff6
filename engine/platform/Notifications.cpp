/*
 * Keeps the pending schedule as one JSON array in the save store and hands each entry to the
 * backend once the wall clock reaches its fire time. A change loads the whole array, edits the
 * copy and writes it back. Loading and storing also record the earliest fire time, which lets Poll
 * skip the store while nothing is due. Channels, backend and clock live only in this process and
 * must be set again in each run. BeginSession has to come before the first Poll, which would
 * otherwise show overdue entries instead of dropping them.
 */
#include "engine/platform/Notifications.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/save/SaveStore.h"

namespace engine {
namespace {

struct NotificationsState {
  std::vector<NotificationChannel> channels;
  std::unique_ptr<NotificationBackend> backend;
  Notifications::Clock clock;
  std::chrono::steady_clock::time_point nextLook{};
  bool problemLogged = false;
  // The earliest fire time of the stored schedule as last read or written, so that a poll
  // with nothing due reads nothing and allocates nothing.
  bool earliestKnown = false;
  int64_t earliest = 0;
};

NotificationsState& Notices() {
  static NotificationsState state;
  return state;
}

using Json = nlohmann::json;

Json ToJson(const Notification& n) {
  return Json{{"title", n.title},         {"text", n.text},       {"smallIcon", n.smallIcon},
              {"largeIcon", n.largeIcon}, {"channel", n.channel}, {"fireTime", n.fireTime}};
}

// On false `n` may be partly filled, so the caller must discard it. A fire time written as a
// fraction, such as 5.0, is refused.
bool FromJson(const Json& j, Notification& n) {
  if (!j.is_object()) return false;
  auto text = [&](const char* key, std::string& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
  };
  auto fire = j.find("fireTime");
  if (fire == j.end() || !fire->is_number_integer()) return false;
  n.fireTime = fire->get<int64_t>();
  return text("title", n.title) && text("text", n.text) && text("smallIcon", n.smallIcon) &&
         text("largeIcon", n.largeIcon) && text("channel", n.channel);
}

void Remember(const std::vector<Notification>& pending) {
  NotificationsState& s = Notices();
  s.earliestKnown = true;
  // An empty schedule leaves this maximum in place, so Poll finds nothing due until something is
  // stored.
  s.earliest = INT64_MAX;
  for (const Notification& n : pending) s.earliest = std::min(s.earliest, n.fireTime);
}

std::vector<Notification> Load() {
  std::vector<Notification> out;
  std::string stored = SaveStore::Main().GetString(Notifications::kPendingKey);
  if (stored.empty()) return out;
  // With exceptions off, malformed text gives a discarded value, which is no array either, so the
  // check below catches both broken text and JSON of another shape.
  Json j = Json::parse(stored, nullptr, false);
  if (!j.is_array()) {
    Log::Warning(Str("notifications: the stored schedule under \"", Notifications::kPendingKey,
                     "\" is not readable; it starts empty"));
    return out;
  }
  for (const Json& e : j) {
    Notification n;
    // An entry skipped here is gone from the save as well after the next Store.
    if (FromJson(e, n)) out.push_back(std::move(n));
  }
  Remember(out);
  return out;
}

void Store(const std::vector<Notification>& pending) {
  Json j = Json::array();
  for (const Notification& n : pending) j.push_back(ToJson(n));
  SaveStore::Main().SetString(Notifications::kPendingKey, j.dump());
  Remember(pending);
}

void LogProblemOnce() {
  NotificationsState& s = Notices();
  if (!s.backend) return;
  // Taken even after one was logged, so that old problems do not pile up in the backend.
  std::string problem = s.backend->TakeProblem();
  if (problem.empty() || s.problemLogged) return;
  s.problemLogged = true;
  Log::Info("notifications: desktop notifications are not available (" + problem +
            "); reminders are not shown");
}

}  // namespace

void Notifications::RegisterChannel(const NotificationChannel& channel) {
  for (NotificationChannel& c : Notices().channels)
    if (c.id == channel.id) {
      c = channel;
      return;
    }
  Notices().channels.push_back(channel);
}

// The pointer leads into the channel list: registering a new channel may move the list, so do not
// keep it.
const NotificationChannel* Notifications::Channel(const std::string& id) {
  for (const NotificationChannel& c : Notices().channels)
    if (c.id == id) return &c;
  return nullptr;
}

void Notifications::Schedule(const Notification& notification) {
  std::vector<Notification> pending = Load();
  pending.push_back(notification);
  // The list is in order of scheduling, so the entries added first go, whatever their fire times:
  // with 65 entries the front one is erased.
  if (pending.size() > kMaxPending)
    pending.erase(pending.begin(), pending.end() - static_cast<std::ptrdiff_t>(kMaxPending));
  Store(pending);
}

std::vector<Notification> Notifications::Pending() {
  return Load();
}

void Notifications::BeginSession() {
  Notices().earliestKnown = false;  // a store opened since the last look
  std::vector<Notification> pending = Load();
  const int64_t now = Now();
  size_t before = pending.size();
  // Strictly earlier only: with now at 1000, an entry for 999 is dropped and one for 1000 stays
  // for ShowDue, which counts it as due.
  std::erase_if(pending, [now](const Notification& n) { return n.fireTime < now; });
  if (pending.size() == before) return;
  Log::Info(Str("notifications: ", before - pending.size(),
                " reminder(s) came due while the game was closed and are dropped"));
  Store(pending);
}

void Notifications::Poll() {
  // The steady clock spaces the looks, so changing the wall clock or calling SetClock does not
  // alter their pace.
  auto now = std::chrono::steady_clock::now();
  if (now < Notices().nextLook) return;
  Notices().nextLook = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(kPollSeconds));
  if (Notices().earliestKnown && Now() < Notices().earliest) {
    LogProblemOnce();
    return;
  }
  ShowDue();
}

void Notifications::ShowDue() {
  LogProblemOnce();
  // Nothing in the store: do not even parse.
  if (!SaveStore::Main().HasKey(kPendingKey)) {
    Notices().earliestKnown = true;
    Notices().earliest = INT64_MAX;
    return;
  }
  std::vector<Notification> pending = Load();
  const int64_t now = Now();
  std::vector<Notification> later;
  bool shown = false;
  for (Notification& n : pending) {
    if (n.fireTime > now) {
      later.push_back(std::move(n));
      continue;
    }
    shown = true;
    // Without a backend a due entry is still used up, since it never reaches `later`.
    if (!Notices().backend) continue;
    const NotificationChannel* channel = Channel(n.channel);
    // A notification for a channel never registered goes out with the default importance.
    Notices().backend->Show(n,
                            channel ? *channel : NotificationChannel{n.channel, n.channel, {}, 3});
  }
  if (shown) Store(later);
  LogProblemOnce();
}

void Notifications::SetBackend(std::unique_ptr<NotificationBackend> backend) {
  Notices().backend = std::move(backend);
  Notices().problemLogged = false;
}

NotificationBackend* Notifications::backend() {
  return Notices().backend.get();
}

void Notifications::SetClock(Clock clock) {
  Notices().clock = std::move(clock);
  Notices().earliestKnown = false;
}

int64_t Notifications::Now() {
  if (Notices().clock) return Notices().clock();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The stored schedule survives this; only the state in memory is cleared, including the wait
// before the next look.
void Notifications::Reset() {
  Notices() = NotificationsState{};
}

}  // namespace engine
