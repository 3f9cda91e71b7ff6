#include <gtest/gtest.h>

#include <chrono>

#include "engine/platform/FramePacer.h"

using engine::FramePacer;
using namespace std::chrono_literals;

namespace {

constexpr auto kPeriod = std::chrono::duration_cast<FramePacer::Clock::duration>(
    std::chrono::duration<double>(1.0 / 60));

// Frames that each take `work` before they are ready; returns when the last one was shown.
FramePacer::Clock::time_point RunFrames(FramePacer& pacer, FramePacer::Clock::time_point start,
                                        int frames, FramePacer::Clock::duration work) {
  auto t = start;
  for (int i = 0; i < frames; ++i) t = pacer.Due(t + work, 60);
  return t;
}

TEST(FramePacer, WorkAndSwapTimeDoNotStretchTheSchedule) {
  // Ready 5 ms after the previous frame was shown, or 16 ms: either way each frame is due
  // one period after the one before, so 601 frames span exactly ten seconds.
  for (auto work : {5ms, 16ms}) {
    FramePacer pacer;
    const auto start = pacer.Due(FramePacer::Clock::time_point{} + 1s, 60);
    const auto end = RunFrames(pacer, start, 600, work);
    EXPECT_EQ(end - start, kPeriod * 600) << "work " << work.count() << " ms";
  }
}

TEST(FramePacer, ALateFrameIsCaughtUpButALongStallRestartsTheSchedule) {
  FramePacer pacer;
  auto t = pacer.Due(FramePacer::Clock::time_point{} + 1s, 60);
  const auto start = t;
  // One frame 10 ms late: shown at once, then the next frames return to the old slots.
  t = pacer.Due(t + kPeriod + 10ms, 60);
  EXPECT_EQ(t, start + kPeriod + 10ms);
  t = pacer.Due(t + 1ms, 60);
  EXPECT_EQ(t, start + 2 * kPeriod);

  // A half-second stall: no burst of frames shown at once to make up for it.
  const auto resumed = t + 500ms;
  t = pacer.Due(resumed, 60);
  EXPECT_EQ(t, resumed);
  EXPECT_EQ(pacer.Due(t + 1ms, 60), resumed + kPeriod);
}

TEST(FramePacer, WithoutARateFramesAreShownAtOnceAndANewRateStartsAFreshSchedule) {
  FramePacer pacer;
  const auto t0 = FramePacer::Clock::time_point{} + 1s;
  EXPECT_EQ(pacer.Due(t0, -1), t0);
  EXPECT_EQ(pacer.Due(t0 + 1ms, 0), t0 + 1ms);
  const auto t1 = t0 + 2ms;
  EXPECT_EQ(pacer.Due(t1, 30), t1);
  EXPECT_EQ(pacer.Due(t1 + 1ms, 30), t1 + std::chrono::duration_cast<FramePacer::Clock::duration>(
                                              std::chrono::duration<double>(1.0 / 30)));
  EXPECT_EQ(pacer.Due(t1 + 50ms, 60), t1 + 50ms);  // the rate changed: starts from now
}

}  // namespace
