// A steady frame of the shipped main scene allocates nothing, headless and in a window:
// every operator new of the process is counted from one frame's start to the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/scene/World.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/FixedSeed.h"
#include "tests/support/TempSave.h"
#include "tests/support/VirtualDisplay.h"

namespace {

// Runs first in every frame and writes down how many allocations the loop made since the
// previous frame began (input, logic, rendering, the swap and the pacing wait).
class AllocationProbe : public engine::WorldSystem {
 public:
  explicit AllocationProbe(engine::World&) { perFrame.reserve(100000); }
  int Order() const override { return -100000; }
  void BeginFrame(engine::World&) override {
    const uint64_t now = test::Allocations::count.load();
    if (started_ && perFrame.size() < perFrame.capacity()) perFrame.push_back(now - last_);
    started_ = true;
    last_ = now;
  }
  std::vector<uint64_t> perFrame;

 private:
  bool started_ = false;
  uint64_t last_ = 0;
};

// The scene settles first: starts, first layouts, and the automatic bed growing its three
// roses, one every two seconds. Then 600 frames (ten seconds) are held to none, but for
// the odd frame of a service event (the ad network's request and answer, retried at
// doubling intervals): at most kEventFrames of them. Anything that allocates every frame,
// or every few seconds, fails.
constexpr size_t kWarmFrames = 420;
constexpr int kEventFrames = 2;
constexpr double kRunSeconds = 17;

engine::AppOptions MainScene(bool headless) {
  engine::AppOptions o;
  o.headless = headless;
  o.seconds = kRunSeconds;
  o.scene = "main";
  o.seed = test::kSeed;
  o.contentDir = std::string(MEADOW_SOURCE_DIR) + "/content";
  return o;
}

// Runs the main scene as the game does and expects no allocation after the warm-up,
// naming the frames that allocated (frame:count) when there are some.
void ExpectSteadyFramesAllocateNothing(bool headless, size_t minFrames) {
  test::TempSave save;
  engine::World world;
  auto& probe = world.System<AllocationProbe>();
  ASSERT_EQ(engine::Application(MainScene(headless)).Run(world), 0);
  ASSERT_GE(probe.perFrame.size(), minFrames);
  std::string frames;
  int allocating = 0;
  for (size_t i = kWarmFrames; i < probe.perFrame.size(); ++i) {
    if (probe.perFrame[i] == 0) continue;
    if (allocating++ < 20)
      frames += " " + std::to_string(i) + ":" + std::to_string(probe.perFrame[i]);
  }
  EXPECT_LE(allocating, kEventFrames) << "allocating frames (frame:count):" << frames;
}

TEST(SteadyFrame, HeadlessMainSceneAllocatesNothingAfterItSettles) {
  ExpectSteadyFramesAllocateNothing(true, kWarmFrames + 599);
}

TEST(SteadyFrame, WindowedMainSceneAllocatesNothingAfterItSettles) {
  test::VirtualDisplay display;
  if (!display.ok()) GTEST_SKIP() << display.reason();
  setenv("LP_NUM_THREADS", "2", 0);
  // At the scene's 60 frames a second; a slow (sanitizer) build draws fewer.
  ExpectSteadyFramesAllocateNothing(false, kWarmFrames + 100);
}

}  // namespace
