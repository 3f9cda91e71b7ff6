/*
 * Pulls sound out of a mixer by hand, with no audio device: clips start on channels, Mix fills
 * blocks of interleaved stereo frames, and single samples are compared with sums worked out
 * beforehand. A pull also moves the playing sounds forward, so the order and the lengths of the
 * pulls decide what the next one reads.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/Mixer.h"

using engine::Mixer;

namespace {

// Interleaved stereo frames of one constant value.
std::vector<int16_t> Tone(int16_t value, size_t frames) {
  return std::vector<int16_t>(frames * 2, value);
}

std::vector<int16_t> MixOf(Mixer& m, size_t frames) {
  std::vector<int16_t> out(frames * 2, 123);  // whatever was in the device's buffer
  m.Mix(out.data(), frames);
  return out;
}

TEST(Mixer, SumsChannelsAtTheirVolumesAndClipsInsteadOfWrapping) {
  Mixer m(4);
  auto a = Tone(1000, 600), b = Tone(-400, 600), loud = Tone(30000, 600);
  m.Start(a.data(), 600, false, 1);
  m.Start(b.data(), 600, false, 0.5f);
  // 1000 * 1 - 400 * 0.5 = 800, and 400 once the master volume halves it. Two pulls of 300 use up
  // the 600 frames.
  EXPECT_EQ(MixOf(m, 300)[0], 800);
  m.SetMasterVolume(0.5f);
  EXPECT_EQ(MixOf(m, 300)[1], 400);
  m.SetMasterVolume(1);
  // Past the clips' end: silence, and the channels are free again.
  EXPECT_EQ(MixOf(m, 10)[0], 0);
  EXPECT_EQ(m.playingCount(), 0);

  m.Start(loud.data(), 600, false, 1);
  m.Start(loud.data(), 600, false, 1);
  // 30000 + 30000 does not fit in int16_t, so the sum stops at the largest value.
  EXPECT_EQ(MixOf(m, 1)[0], 32767);
}

TEST(Mixer, LoopsWrapPausesHoldTheirPlaceAndHaltsFreeTheChannel) {
  Mixer m(2);
  std::vector<int16_t> ramp;  // frames 0, 1, 2, 3 (both sides)
  for (int16_t i = 0; i < 4; ++i) ramp.insert(ramp.end(), {i, i});
  int looped = m.Start(ramp.data(), 4, true, 1);
  auto out = MixOf(m, 6);
  EXPECT_EQ(out[2 * 5], 1) << "frame 5 of a 4-frame loop is its frame 1";
  m.SetPaused(looped, true);
  EXPECT_TRUE(m.Paused(looped));
  EXPECT_TRUE(m.Playing(looped)) << "a paused channel still holds its sound";
  EXPECT_EQ(MixOf(m, 3)[0], 0);
  m.SetPaused(looped, false);
  // Six frames were read, which leaves the loop at 6 - 4 = 2; the silent pull did not move it.
  EXPECT_EQ(MixOf(m, 1)[0], 2) << "resumes where it stood";
  m.Hold(true);  // the game lost the focus
  EXPECT_EQ(MixOf(m, 2)[0], 0);
  m.Hold(false);
  EXPECT_EQ(MixOf(m, 1)[0], 3);

  m.HaltUsing(ramp.data());  // the clip goes away
  EXPECT_FALSE(m.Playing(looped));
  EXPECT_EQ(m.Start(nullptr, 0, false, 1), -1);
}

TEST(Mixer, AFullMixerTakesOverTheChannelThatPlayedLongest) {
  Mixer m(2);
  auto tone = Tone(1, 100);
  int first = m.Start(tone.data(), 100, true, 1);
  int second = m.Start(tone.data(), 100, true, 1);
  EXPECT_NE(first, second);
  // Both channels are busy, so the older start gives way, then the next.
  EXPECT_EQ(m.Start(tone.data(), 100, true, 1), first);
  EXPECT_EQ(m.Start(tone.data(), 100, true, 1), second);
  m.Halt(first);
  EXPECT_EQ(m.Start(tone.data(), 100, false, 1), first) << "a free channel before any other";
}

}  // namespace
