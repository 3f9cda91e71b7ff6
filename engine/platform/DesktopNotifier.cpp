/*
 * Takes notifications from the caller's thread and shows them through libnotify on one worker
 * thread. Show queues a job under the mutex and wakes the thread; Run takes one job at a time,
 * makes the library calls without the lock, then records a count or a problem. The notifier and
 * the thread share ownership of the Worker, so its state lasts until both have let go.
 */
#include "engine/platform/DesktopNotifier.h"

#include <libnotify/notify.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace engine {

// The mutex guards jobs, busy, stop, problem and shown. appName and icon need no lock, because
// they are set before the thread starts and only read afterwards.
struct DesktopNotifier::Worker {
  struct Job {
    std::string title, text;
    int importance = 3;
  };

  std::string appName, icon;
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<Job> jobs;
  bool busy = false;
  bool stop = false;
  std::string problem;
  int shown = 0;
  std::thread thread;

  void Run() {
    bool ready = false;
    for (;;) {
      Job job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return stop || !jobs.empty(); });
        // Checked before the queue is read, so a stop drops the jobs still waiting.
        if (stop) break;
        job = std::move(jobs.front());
        jobs.pop_front();
        // Set under the same lock as the pop, so WaitIdle cannot see an empty queue while a job is
        // in hand.
        busy = true;
      }
      std::string error;
      // Tried again for each job until it succeeds, so a failed start loses only that job.
      if (!ready) ready = notify_init(appName.c_str());
      if (!ready) error = "the notification library did not start";
      if (error.empty()) {
        NotifyNotification* n =
            notify_notification_new(job.title.c_str(), job.text.c_str(), icon.c_str());
        notify_notification_set_urgency(
            n, job.importance <= 2 ? NOTIFY_URGENCY_LOW : NOTIFY_URGENCY_NORMAL);
        GError* gerror = nullptr;
        if (!notify_notification_show(n, &gerror))
          error = gerror && gerror->message ? gerror->message : "the desktop refused it";
        if (gerror) g_error_free(gerror);
        g_object_unref(G_OBJECT(n));
      }
      std::lock_guard lock(mutex);
      // Only the first problem is kept until TakeProblem collects it; later ones are dropped
      // meanwhile.
      if (error.empty())
        ++shown;
      else if (problem.empty())
        problem = error;
      busy = false;
      if (jobs.empty()) idle.notify_all();
    }
    if (ready) notify_uninit();
  }
};

DesktopNotifier::DesktopNotifier(std::string appName, std::string icon)
    : worker_(std::make_shared<Worker>()) {
  worker_->appName = std::move(appName);
  worker_->icon = std::move(icon);
  // The thread holds the worker too, so a thread left behind at exit never outlives it.
  worker_->thread = std::thread([w = worker_] { w->Run(); });
}

DesktopNotifier::~DesktopNotifier() {
  {
    std::lock_guard lock(worker_->mutex);
    worker_->stop = true;
    worker_->jobs.clear();
  }
  worker_->wake.notify_all();
  bool busy;
  {
    // Once stop is set the thread takes no new job, so busy can only go from true to false.
    // Reading false here means the join waits for no notification call.
    std::lock_guard lock(worker_->mutex);
    busy = worker_->busy;
  }
  // A call stuck on the bus must not hold up quitting; the thread ends with the process.
  if (busy)
    worker_->thread.detach();
  else
    worker_->thread.join();
}

void DesktopNotifier::Show(const Notification& notification, const NotificationChannel& channel) {
  // A channel of no importance shows nothing, as on a phone.
  if (channel.importance <= 0) return;
  {
    std::lock_guard lock(worker_->mutex);
    if (!SessionBusConfigured()) {
      if (worker_->problem.empty()) worker_->problem = "no session bus";
      return;
    }
    worker_->jobs.push_back({notification.title, notification.text, channel.importance});
  }
  worker_->wake.notify_one();
}

std::string DesktopNotifier::TakeProblem() {
  std::lock_guard lock(worker_->mutex);
  return std::exchange(worker_->problem, {});
}

void DesktopNotifier::WaitIdle() {
  std::unique_lock lock(worker_->mutex);
  worker_->idle.wait(lock, [&] { return worker_->jobs.empty() && !worker_->busy; });
}

int DesktopNotifier::shownCount() const {
  std::lock_guard lock(worker_->mutex);
  return worker_->shown;
}

bool DesktopNotifier::SessionBusConfigured() {
  // Without an address the bus library would try to launch a bus of its own.
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address && *address) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  // The fallback looks for a socket: with XDG_RUNTIME_DIR at /run/user/1000 it must be
  // /run/user/1000/bus, and a plain file there does not count.
  struct stat st {};
  return stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

}  // namespace engine
