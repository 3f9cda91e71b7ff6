/*
 * Ties the analytics buffer to the world's life: the end of each frame lets Tick check the batch's
 * age, while pause, quit and destruction send at once.
 */
#include "engine/platform/EventAnalyticsSystem.h"

#include "engine/platform/EventAnalytics.h"

namespace engine {

EventAnalyticsSystem::~EventAnalyticsSystem() {
  EventAnalytics::Instance().SendEventsBuffer();
}

void EventAnalyticsSystem::EndFrame(World& world) {
  EventAnalytics::Instance().Tick(world.time().unscaledTime);
}

void EventAnalyticsSystem::OnApplicationPause(World&, bool paused) {
  if (paused) EventAnalytics::Instance().SendEventsBuffer();
}

void EventAnalyticsSystem::OnApplicationQuit(World&) {
  EventAnalytics::Instance().SendEventsBuffer();
}

}  // namespace engine
