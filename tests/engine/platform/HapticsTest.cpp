/*
 * Drives the haptics player with a recording output in place of a real device: each rumble command
 * joins a list with the world time at which it was sent, so tests can check strength, length and
 * spacing. The first pulse goes out during the Play call, and later ones follow as the world is
 * stepped. The player's state is static and outlives a test, so the fixture puts it back before
 * and after.
 */
#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

struct Rumble {
  float low, high;
  int ms;
  double at;  // world real time when sent
};

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Haptics::SetEnabled(true);
    Haptics::ResetLog();
    Haptics::SetRumbleOutput([this](float low, float high, int ms) {
      sent.push_back({low, high, ms, world.time().unscaledTime});
    });
  }
  void TearDown() override {
    // Stop runs while the recording output is still installed. The output is then replaced because
    // it captures this fixture, which is gone once the test ends.
    Haptics::Stop();
    Haptics::SetRumbleOutput({});
    Haptics::SetEnabled(true);
    Haptics::ResetLog();
  }

  World world;
  std::vector<Rumble> sent;
};

}  // namespace

TEST_F(HapticsTest, BuiltInPatternsAreShortAndFindableByName) {
  for (int i = 0; i < Haptics::kPatternCount; ++i) {
    auto pattern = static_cast<HapticPattern>(i);
    SCOPED_TRACE(Haptics::Name(pattern));
    const auto& pulses = Haptics::Pulses(pattern);
    ASSERT_FALSE(pulses.empty());
    EXPECT_GT(pulses.front().amplitude, 0) << "starts with a felt pulse, not a pause";
    // A pause is a pulse of amplitude 0, so pauses count toward the 400 ms limit as well.
    int total = 0;
    for (auto& p : pulses) {
      EXPECT_GE(p.amplitude, 0);
      EXPECT_LE(p.amplitude, 1);
      EXPECT_GT(p.ms, 0);
      total += p.ms;
    }
    EXPECT_LE(total, 400);
    HapticPattern found;
    ASSERT_TRUE(Haptics::Find(Haptics::Name(pattern), found));
    EXPECT_EQ(found, pattern);
  }
  struct Case {
    const char* name;
    bool found;
    HapticPattern pattern;
  };
  // Lookup ignores case, spaces and underscores but needs the whole name: "Impact" alone matches
  // nothing, although several names end in it.
  for (const Case& c : {Case{"light_impact", true, HapticPattern::LightImpact},
                        Case{"Rigid Impact", true, HapticPattern::RigidImpact},
                        Case{"selection", true, HapticPattern::Selection},
                        Case{"Impact", false, {}}, Case{"", false, {}}}) {
    HapticPattern found{};
    EXPECT_EQ(Haptics::Find(c.name, found), c.found) << c.name;
    if (c.found) {
      EXPECT_EQ(found, c.pattern) << c.name;
    }
  }
}

TEST_F(HapticsTest, PatternPulsesFollowItsTimingAndSkipPauses) {
  Haptics::Play(HapticPattern::Success);  // 35 ms on, 70 ms pause, 45 ms on
  ASSERT_EQ(sent.size(), 1u) << "the first pulse starts at once";
  EXPECT_EQ(sent[0].ms, 35);
  EXPECT_TRUE(Haptics::Busy());
  // The second pulse is due 35 + 70 = 105 ms after the first. Steps of 5 ms can make it slightly
  // late, which the 6 ms tolerance allows.
  world.Step(0.3f, 0.005f);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].ms, 45);
  EXPECT_NEAR(sent[1].at - sent[0].at, 0.105, 0.006);
  EXPECT_GT(sent[1].low + sent[1].high, sent[0].low + sent[0].high) << "the second is stronger";
  EXPECT_FALSE(Haptics::Busy());
  EXPECT_EQ(Haptics::PlayedCount(), 1);
  EXPECT_EQ(Haptics::LastPlayed(), "Success");
}

TEST_F(HapticsTest, CustomPulseIsRecordedAndClamped) {
  Haptics::PlayCustom(120, 0.7f);
  Haptics::PlayCustom(80, 1.5f);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].ms, 120);
  EXPECT_FLOAT_EQ(sent[0].low, 0.7f);
  EXPECT_FLOAT_EQ(sent[0].high, 0.7f);
  EXPECT_FLOAT_EQ(sent[1].low, 1.0f);
  EXPECT_EQ(Haptics::PlayedCount(), 2);
  EXPECT_EQ(Haptics::LastPlayed(), "Custom");
}

TEST_F(HapticsTest, SwitchedOffPlaysAndRecordsNothing) {
  Haptics::Play(HapticPattern::Failure);
  size_t before = sent.size();
  Haptics::SetEnabled(false);
  world.Step(0.5f);
  Haptics::Play(HapticPattern::HeavyImpact);
  // The result says whether the name is known, not whether anything was played, so it is true even
  // while haptics are off.
  EXPECT_TRUE(Haptics::Play("Selection"));
  Haptics::PlayCustom(100, 1);
  world.Step(0.5f);
  // Switching off cuts the running pattern with one stop command, then silence.
  ASSERT_EQ(sent.size(), before + 1);
  EXPECT_EQ(sent.back().ms, 0);
  EXPECT_EQ(Haptics::PlayedCount(), 1);
  EXPECT_EQ(Haptics::LastPlayed(), "Failure");
  Haptics::SetEnabled(true);
  Haptics::Play(HapticPattern::Selection);
  // One from before the switch-off plus this one: requests made while off are dropped, not kept
  // for later.
  EXPECT_EQ(Haptics::PlayedCount(), 2);
}

TEST_F(HapticsTest, NewRequestReplacesTheRunningPattern) {
  Haptics::Play(HapticPattern::Failure);  // five steps
  Haptics::Play(HapticPattern::RigidImpact);
  world.Step(0.5f);
  // One command from each pattern: the remaining steps of the first are discarded, and no stop
  // command is sent between the two.
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].ms, Haptics::Pulses(HapticPattern::RigidImpact)[0].ms);
  EXPECT_GT(sent[1].high, sent[1].low) << "a rigid tap is sharp";
  EXPECT_FALSE(Haptics::Play("Buzz"));
  EXPECT_EQ(Haptics::PlayedCount(), 2);
}
