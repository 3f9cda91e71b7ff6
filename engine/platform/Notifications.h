#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// A channel of notifications; importance on the usual scale (0 none, 2 low, 3 default,
// 4 high).
struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;
};

// One scheduled notification; fireTime in seconds since the Unix epoch.
struct Notification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  std::string channel;
  int64_t fireTime = 0;
};

// Where due notifications are shown (the desktop, or a test's recorder).
class NotificationBackend {
 public:
  virtual ~NotificationBackend() = default;
  // Hands one notification over; it may be shown later, problems come back through
  // TakeProblem.
  virtual void Show(const Notification& notification, const NotificationChannel& channel) = 0;
  // What went wrong since the last call (no notification service, say); empty if nothing.
  virtual std::string TakeProblem() { return {}; }
};

// The game's local notifications. Scheduled notifications are kept in the save store until
// they come due, and are shown while the game runs, in front or minimised. A notification
// that came due while the game was closed is dropped when the next session begins: shown
// then, it would arrive late as if it were new. Without a backend nothing is shown; a
// backend that reports a problem is logged once and the game goes on. Main thread only.
class Notifications {
 public:
  // The save-store key of the pending schedule.
  static constexpr const char* kPendingKey = "LOCAL_NOTIFICATIONS_PENDING";
  // Pending notifications kept at most; beyond it the earliest-due are dropped.
  static constexpr size_t kMaxPending = 64;
  // Real seconds between two looks at the schedule in Poll.
  static constexpr double kPollSeconds = 1.0;

  using Clock = std::function<int64_t()>;

  static void RegisterChannel(const NotificationChannel& channel);
  // The registered channel of that id; nullptr when there is none.
  static const NotificationChannel* Channel(const std::string& id);

  // Adds one notification to the pending schedule (earlier ones stay).
  static void Schedule(const Notification& notification);
  // The pending schedule, in order of scheduling; unreadable entries are left out.
  static std::vector<Notification> Pending();

  // Drops what came due while the game was closed; called once as the game starts.
  static void BeginSession();
  // Shows what is due now. Cheap to call every frame: it looks at most every kPollSeconds.
  static void Poll();
  // Shows what is due now, whatever the time of the last look.
  static void ShowDue();

  // Tests and the application: the backend (null: none), the wall clock (empty: the
  // system's), and a fresh start that forgets channels, the backend and the clock.
  static void SetBackend(std::unique_ptr<NotificationBackend> backend);
  static NotificationBackend* backend();
  static void SetClock(Clock clock);
  static int64_t Now();
  static void Reset();
};

}  // namespace engine
