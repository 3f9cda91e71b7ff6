/*
 * Turns each authored reminder into a platform notification when the component starts. The channel
 * is registered first, then every entry is given an absolute fire time and scheduled on that
 * channel.
 */
#include "game/feedback/Android_Notifications.h"

#include "engine/scene/ComponentType.h"
#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(Android_Notifications);

void Android_Notifications::Start() {
  // Has to come before scheduling: the notifications refer to this channel by id, and Android 8
  // and later do not show one whose channel does not exist.
  SetupNotificationChannel();
  RunNotificationSchedules();
}

void Android_Notifications::SetupNotificationChannel() {
  _channel = {mainChannel, "Default Channel", "Generic notifications", 3};
  engine::Notifications::RegisterChannel(_channel);
}

void Android_Notifications::RunNotificationSchedules() {
  for (const NotificationSettings& settings : notifications) ScheduleNotification(settings);
}

void Android_Notifications::ScheduleNotification(const NotificationSettings& settings) {
  engine::Notification n;
  n.title = settings.title;
  n.text = settings.text;
  n.smallIcon = "icon_small";
  n.largeIcon = "icon_large";
  n.channel = mainChannel;
  n.fireTime = FireTime(engine::Notifications::Now(), settings);
  engine::Notifications::Schedule(n);
}

// One day, two hours and 30 minutes add 86400 + 7200 + 1800 = 95400 seconds to now.
int64_t Android_Notifications::FireTime(int64_t now, const NotificationSettings& s) {
  // In 64 bits no authored int can overflow: the largest day count is ~1.9e14 seconds.
  return now + int64_t{s.days} * 86400 + int64_t{s.hours} * 3600 + int64_t{s.minutes} * 60;
}

void Android_Notifications::NotificationSettings::Serialize(engine::Archive& a) {
  a("title", title)("text", text)("days", days)("hours", hours)("minutes", minutes);
}

void Android_Notifications::Serialize(engine::Archive& a) {
  a("notifications", notifications);
}
