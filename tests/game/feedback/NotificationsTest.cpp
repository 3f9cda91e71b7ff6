/*
 * Tests reminders from the scene component that schedules them, through the stored schedule, to
 * the backend that shows them. The fixture replaces the clock and the backend, so tests move time
 * by changing `now` and read what was shown from a list. Pending reminders live in the save, which
 * lets tests cover a restart and damaged data. The last test leaves the fixture aside and runs the
 * desktop backend with its environment variables changed.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/DesktopNotifier.h"
#include "engine/platform/Notifications.h"
#include "game/feedback/Android_Notifications.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/game/GameWorld.h"

namespace {

using engine::Notification;
using engine::Notifications;
using Settings = Android_Notifications::NotificationSettings;

constexpr int64_t kStart = 1'700'000'000;  // a fixed "now", seconds since the epoch

// Records what reaches the desktop, and can report a problem.
class Recorder : public engine::NotificationBackend {
 public:
  void Show(const Notification& n, const engine::NotificationChannel& c) override {
    // Written as title@offset/channel, for instance "now@0/mainChannel", with the offset in
    // seconds from kStart.
    shown->push_back(n.title + "@" + std::to_string(n.fireTime - kStart) + "/" + c.id);
  }
  // The exchange hands over the problem and leaves an empty string, so one problem is reported a
  // single time.
  std::string TakeProblem() override { return std::exchange(problem, {}); }
  std::vector<std::string>* shown = nullptr;
  std::string problem;
};

class NotificationsTest : public test::GameWorld {
 protected:
  NotificationsTest() {
    // Notifications is static, so leftovers from an earlier test are cleared before the clock and
    // backend are put in.
    Notifications::Reset();
    Notifications::SetClock([this] { return now; });
    auto backend = std::make_unique<Recorder>();
    backend->shown = &shown;
    // Taken before the move below, because ownership then passes to Notifications and this remains
    // a plain observer.
    recorder = backend.get();
    Notifications::SetBackend(std::move(backend));
  }
  // The clock captures this fixture and the backend writes to its list, so both have to go before
  // the members do.
  ~NotificationsTest() override { Notifications::Reset(); }

  // One start of the scene: the component schedules its reminders before the first frame.
  Android_Notifications* Launch(const std::vector<Settings>& reminders) {
    // The reminders are assigned inside the batch, so they are in place when the component comes
    // to schedule them.
    world.BeginBatch();
    auto* c = Object("notifications")->AddComponent<Android_Notifications>();
    c->notifications = reminders;
    world.EndBatch();
    Frame();
    return c;
  }
  static std::vector<int64_t> PendingOffsets() {
    std::vector<int64_t> out;
    // Measured from kStart and not from `now`, so the offsets stay the same when a test moves the
    // clock.
    for (const Notification& n : Notifications::Pending()) out.push_back(n.fireTime - kStart);
    return out;
  }

  int64_t now = kStart;
  std::vector<std::string> shown;
  Recorder* recorder = nullptr;
};

TEST(NotificationTime, OffsetsAddUpAsOrdinaryDurations) {
  struct Case {
    Settings s;
    int64_t seconds;
  } cases[] = {
      {{"", "", 0, 0, 0}, 0},
      {{"", "", 0, 0, 70}, 4200},
      {{"", "", 1, -1, 0}, 82800},
      {{"", "", 0, 25, -30}, 88200},
      {{"", "", -1, 0, 0}, -86400},
      {{"", "", 2147483647, 2147483647, 2147483647}, 2147483647LL * (86400 + 3600 + 60)},
  };
  // Parts may be negative and are summed: 1 day less 1 hour is 86400 - 3600 = 82800, and 25 hours
  // less 30 minutes is 90000 - 1800 = 88200. The row of largest ints needs 64-bit arithmetic,
  // since its products do not fit in 32 bits.
  for (const Case& c : cases)
    EXPECT_EQ(Android_Notifications::FireTime(kStart, c.s) - kStart, c.seconds)
        << c.s.days << "d " << c.s.hours << "h " << c.s.minutes << "m";
}

TEST_F(NotificationsTest, EachLaunchRegistersTheChannelAndAddsItsRemindersToThePendingOnes) {
  // A launch with no reminders still registers the channel.
  Android_Notifications* c = Launch({});
  EXPECT_TRUE(Notifications::Pending().empty());
  const engine::NotificationChannel* channel = Notifications::Channel("mainChannel");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(channel->name, "Default Channel");
  EXPECT_EQ(channel->description, "Generic notifications");
  EXPECT_EQ(channel->importance, 3);
  EXPECT_EQ(c->channel().id, "mainChannel");

  const std::vector<Settings> reminders{{"Come back", "Roses wait", 0, 4, 0},
                                        {"Still there?", "Customers wait", 1, 0, 0}};
  Launch(reminders);
  // The second launch comes an hour later, so its reminders land at 5 h and 25 h after kStart,
  // behind the first two, which are kept and not replaced.
  now += 3600;
  Launch(reminders);
  EXPECT_EQ(PendingOffsets(), (std::vector<int64_t>{4 * 3600, 86400, 5 * 3600, 86400 + 3600}));
  const Notification n = Notifications::Pending()[1];
  EXPECT_EQ(n.title, "Still there?");
  EXPECT_EQ(n.text, "Customers wait");
  EXPECT_EQ(n.smallIcon, "icon_small");
  EXPECT_EQ(n.largeIcon, "icon_large");
  EXPECT_EQ(n.channel, "mainChannel");
}

// Due ones are shown while the game runs (at once for zero offsets) and leave the schedule;
// the rest wait. Those that came due while the game was closed are dropped, not shown late.
TEST_F(NotificationsTest, DueRemindersShowWhileRunningAndStaleOnesAreDroppedAtTheNextStart) {
  Launch({{"now", "", 0, 0, 0}, {"in an hour", "", 0, 1, 0}, {"tomorrow", "", 1, 0, 0}});
  Notifications::ShowDue();
  EXPECT_EQ(shown, (std::vector<std::string>{"now@0/mainChannel"}));
  // One second short of the hour, so nothing new is shown. The next second reaches the fire time
  // exactly, and that already counts as due.
  now += 3599;
  Notifications::ShowDue();
  EXPECT_EQ(shown.size(), 1u);
  now += 1;
  Notifications::ShowDue();
  EXPECT_EQ(shown.back(), "in an hour@3600/mainChannel");
  EXPECT_EQ(PendingOffsets(), (std::vector<int64_t>{86400}));

  // Closed for two days, then started again (the same save).
  ReopenSave();
  // The clock is now past the reminder for tomorrow, which came due during the break. BeginSession
  // has to drop it before ShowDue could show it.
  now += 2 * 86400;
  test::LogCapture log;
  Notifications::BeginSession();
  EXPECT_TRUE(Notifications::Pending().empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "1 reminder(s) came due while the game was closed"),
            1);
  Notifications::ShowDue();
  EXPECT_EQ(shown.size(), 2u);
}

TEST_F(NotificationsTest, AnUnreadableStoredScheduleStartsEmptyAndOddEntriesAreLeftOut) {
  struct Case {
    const char* stored;
    size_t kept;
    int warnings;
  } cases[] = {
      {"not json", 0, 1},
      {R"({"title":"x"})", 0, 1},
      {R"([{"title":"a","text":"","smallIcon":"","largeIcon":"","channel":"c","fireTime":5},
          {"title":7}, null, {"title":"b","fireTime":"soon"}])",
       1, 0},
  };
  // Text that is not a JSON array is given up as a whole with one warning. Within an array,
  // entries with missing or wrongly typed fields are skipped silently and the good one is kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    save().SetString(Notifications::kPendingKey, c.stored);
    test::LogCapture log;
    EXPECT_EQ(Notifications::Pending().size(), c.kept);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, Notifications::kPendingKey), c.warnings);
    // The kept entry is long past due and names a channel this test has not registered, so showing
    // it must cope with both.
    Notifications::ShowDue();  // nothing to trip over
  }
  // Scheduling on top of a bad schedule keeps the new one, and never more than the cap.
  save().SetString(Notifications::kPendingKey, "[[[");
  // The first call replaces the unreadable text. Three entries more than the cap push out r0, r1
  // and r2, which leaves r3 in front.
  for (size_t i = 0; i < Notifications::kMaxPending + 3; ++i)
    Notifications::Schedule({"r" + std::to_string(i), "", "", "", "mainChannel", kStart + 10});
  std::vector<Notification> pending = Notifications::Pending();
  ASSERT_EQ(pending.size(), Notifications::kMaxPending);
  EXPECT_EQ(pending.front().title, "r3");  // the earliest scheduled went first
}

TEST_F(NotificationsTest, ABackendProblemIsLoggedOnceAndTheGameGoesOn) {
  test::LogCapture log;
  for (int i = 0; i < 3; ++i) {
    // Set again in each round because TakeProblem empties it. The same reason comes up three times
    // and is logged once.
    recorder->problem = "no notification daemon";
    Notifications::Schedule({"r", "", "", "", "mainChannel", now});
    Notifications::ShowDue();
  }
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "not available", "no notification daemon"), 1);
  // A reminder leaves the schedule even when the backend reports a problem, so it is not tried
  // again.
  EXPECT_TRUE(Notifications::Pending().empty());
}

// The real desktop service without a session bus (as on CI), or with one that is not there:
// nothing is shown, the reason comes back once, nothing hangs.
TEST(DesktopNotifier, WithoutAReachableSessionBusItReportsWhyAndShowsNothing) {
  struct Env {
    const char* name;
    std::string saved;
    // Tells a variable that was unset from one that was set but empty, so that the restore at the
    // end is exact.
    bool had;
  } env[] = {{"DBUS_SESSION_BUS_ADDRESS", "", false}, {"XDG_RUNTIME_DIR", "", false}};
  for (Env& e : env)
    if (const char* v = std::getenv(e.name)) e.saved = v, e.had = true;
  struct Case {
    const char* address;
    const char* problem;
  } cases[] = {{nullptr, "no session bus"}, {"unix:path=/nonexistent/meadow-bus", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address ? c.address : "unset");
    // Removed as well, since the session bus can also be found through the runtime directory.
    unsetenv("XDG_RUNTIME_DIR");
    if (c.address)
      setenv("DBUS_SESSION_BUS_ADDRESS", c.address, 1);
    else
      unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Created after the environment is prepared, with a new notifier for each case so that no
    // reason carries over.
    engine::DesktopNotifier notifier("Meadow Market test", "meadow");
    Notification n{"title", "text", "icon_small", "icon_large", "mainChannel", 0};
    notifier.Show(n, {"mainChannel", "Default Channel", "", 3});
    notifier.Show(n, {"mainChannel", "Default Channel", "", 3});
    // Waits for both requests to be dealt with; reading the problem or the count earlier could
    // miss the outcome.
    notifier.WaitIdle();
    std::string problem = notifier.TakeProblem();
    EXPECT_FALSE(problem.empty());
    // An empty expected text accepts any reason, since the wording for an address that cannot be
    // reached is left open.
    if (*c.problem) {
      EXPECT_EQ(problem, c.problem);
    }
    EXPECT_TRUE(notifier.TakeProblem().empty());
    EXPECT_EQ(notifier.shownCount(), 0);
  }
  // The environment belongs to the whole process, so it is put back for tests that run later.
  for (Env& e : env)
    if (e.had)
      setenv(e.name, e.saved.c_str(), 1);
    else
      unsetenv(e.name);
}

}  // namespace
