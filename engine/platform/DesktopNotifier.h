#pragma once

#include <memory>
#include <string>

#include "engine/platform/Notifications.h"

namespace engine {

// Shows notifications on the desktop through the freedesktop notification interface
// (libnotify). The session-bus calls can block for as long as a stuck notification daemon
// takes to answer, so they run on a thread of their own and never stall a frame. Without a
// session bus nothing is attempted; either way the problem is reported through TakeProblem.
class DesktopNotifier : public NotificationBackend {
 public:
  // `appName` names the sender; `icon` is an icon-theme name or an image file.
  DesktopNotifier(std::string appName, std::string icon);
  ~DesktopNotifier() override;
  DesktopNotifier(const DesktopNotifier&) = delete;
  DesktopNotifier& operator=(const DesktopNotifier&) = delete;

  void Show(const Notification& notification, const NotificationChannel& channel) override;
  std::string TakeProblem() override;

  // Waits until every notification handed over has been dealt with (tests).
  void WaitIdle();
  // How many notifications the desktop accepted.
  int shownCount() const;

  // A session bus to talk to is configured.
  static bool SessionBusConfigured();

 private:
  struct Worker;
  std::shared_ptr<Worker> worker_;
};

}  // namespace engine
