#include "engine/platform/Notifications.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "engine/base/Log.h"
#include "engine/save/SaveStore.h"

namespace engine {
namespace {

struct State {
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

State& S() {
  static State state;
  return state;
}

using Json = nlohmann::json;

Json ToJson(const Notification& n) {
  return Json{{"title", n.title},         {"text", n.text},       {"smallIcon", n.smallIcon},
              {"largeIcon", n.largeIcon}, {"channel", n.channel}, {"fireTime", n.fireTime}};
}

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
  State& s = S();
  s.earliestKnown = true;
  s.earliest = INT64_MAX;
  for (const Notification& n : pending) s.earliest = std::min(s.earliest, n.fireTime);
}

std::vector<Notification> Load() {
  std::vector<Notification> out;
  std::string stored = SaveStore::Main().GetString(Notifications::kPendingKey);
  if (stored.empty()) return out;
  Json j = Json::parse(stored, nullptr, false);
  if (!j.is_array()) {
    Log::Warning(Str("notifications: the stored schedule under \"", Notifications::kPendingKey,
                     "\" is not readable; it starts empty"));
    return out;
  }
  for (const Json& e : j) {
    Notification n;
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
  State& s = S();
  if (!s.backend) return;
  std::string problem = s.backend->TakeProblem();
  if (problem.empty() || s.problemLogged) return;
  s.problemLogged = true;
  Log::Info("notifications: desktop notifications are not available (" + problem +
            "); reminders are not shown");
}

}  // namespace

void Notifications::RegisterChannel(const NotificationChannel& channel) {
  for (NotificationChannel& c : S().channels)
    if (c.id == channel.id) {
      c = channel;
      return;
    }
  S().channels.push_back(channel);
}

const NotificationChannel* Notifications::Channel(const std::string& id) {
  for (const NotificationChannel& c : S().channels)
    if (c.id == id) return &c;
  return nullptr;
}

void Notifications::Schedule(const Notification& notification) {
  std::vector<Notification> pending = Load();
  pending.push_back(notification);
  if (pending.size() > kMaxPending)
    pending.erase(pending.begin(), pending.end() - static_cast<std::ptrdiff_t>(kMaxPending));
  Store(pending);
}

std::vector<Notification> Notifications::Pending() {
  return Load();
}

void Notifications::BeginSession() {
  S().earliestKnown = false;  // a store opened since the last look
  std::vector<Notification> pending = Load();
  const int64_t now = Now();
  size_t before = pending.size();
  std::erase_if(pending, [now](const Notification& n) { return n.fireTime < now; });
  if (pending.size() == before) return;
  Log::Info(Str("notifications: ", before - pending.size(),
                " reminder(s) came due while the game was closed and are dropped"));
  Store(pending);
}

void Notifications::Poll() {
  auto now = std::chrono::steady_clock::now();
  if (now < S().nextLook) return;
  S().nextLook = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           std::chrono::duration<double>(kPollSeconds));
  if (S().earliestKnown && Now() < S().earliest) {
    LogProblemOnce();
    return;
  }
  ShowDue();
}

void Notifications::ShowDue() {
  LogProblemOnce();
  // Nothing in the store: do not even parse.
  if (!SaveStore::Main().HasKey(kPendingKey)) {
    S().earliestKnown = true;
    S().earliest = INT64_MAX;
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
    if (!S().backend) continue;
    const NotificationChannel* channel = Channel(n.channel);
    // A notification for a channel never registered goes out with the default importance.
    S().backend->Show(n, channel ? *channel : NotificationChannel{n.channel, n.channel, {}, 3});
  }
  if (shown) Store(later);
  LogProblemOnce();
}

void Notifications::SetBackend(std::unique_ptr<NotificationBackend> backend) {
  S().backend = std::move(backend);
  S().problemLogged = false;
}

NotificationBackend* Notifications::backend() {
  return S().backend.get();
}

void Notifications::SetClock(Clock clock) {
  S().clock = std::move(clock);
  S().earliestKnown = false;
}

int64_t Notifications::Now() {
  if (S().clock) return S().clock();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void Notifications::Reset() {
  S() = State{};
}

}  // namespace engine
