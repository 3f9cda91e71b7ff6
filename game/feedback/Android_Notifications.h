#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Notifications.h"
#include "engine/scene/Component.h"

// Registers the game's notification channel and schedules every authored reminder at its
// offset from now, each time the scene starts. Earlier schedules stay, so each start adds
// a new set.
class Android_Notifications : public engine::Component {
 public:
  struct NotificationSettings {
    std::string title;
    std::string text;
    int days = 0;
    int hours = 0;
    int minutes = 0;
    void Serialize(engine::Archive& a);
  };

  static constexpr const char* mainChannel = "mainChannel";

  std::vector<NotificationSettings> notifications;

  void SetupNotificationChannel();
  void RunNotificationSchedules();
  void ScheduleNotification(const NotificationSettings& settings);

  // Seconds since the epoch: `now` plus the offsets, as ordinary duration arithmetic
  // (70 minutes is an hour and ten, negative parts count back).
  static int64_t FireTime(int64_t now, const NotificationSettings& settings);

  const engine::NotificationChannel& channel() const { return _channel; }

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::NotificationChannel _channel;
};
