/*
 * Sets the world's clocks to about three days, runs one 1/60 s frame and checks that scaled and
 * unscaled time advance by exactly that.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "engine/time/Time.h"

// Absolute times keep frame precision after days of play.
TEST(Time, AbsoluteTimesKeepFramePrecisionAfterDays) {
  engine::World world;
  const double threeDays = 3 * 24 * 3600.0 + 0.001;
  world.time().time = world.time().unscaledTime = world.time().fixedTime = threeDays;
  world.Frame(1 / 60.0f);
  // Near 259200 s a float can only step by 1/64 s, about one whole frame, so the 1e-6 tolerance
  // needs clocks kept in double.
  EXPECT_NEAR(engine::Time::time() - threeDays, 1 / 60.0, 1e-6);
  EXPECT_NEAR(engine::Time::unscaledTime() - threeDays, 1 / 60.0, 1e-6);
}
