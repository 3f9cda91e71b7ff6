/*
 * Checks the clips that the sound bank hands out by key: their length and loudness, the keys that
 * must be answered, the seam of the looping ones, and copies made at another pitch. Clips come
 * back as shared pointers, so equal pointers mean one clip in memory, not merely two that sound
 * the same.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/audio/SoundBank.h"

using engine::SoundBank;

TEST(SoundBank, EveryKeyHasAShortPleasantClip) {
  for (const std::string& key : SoundBank::Keys()) {
    SCOPED_TRACE(key);
    auto clip = SoundBank::Get(key);
    // Asserted rather than expected, because the lines below go through the pointer.
    ASSERT_NE(clip, nullptr);
    EXPECT_GE(clip->length(), 0.05f);
    EXPECT_LE(clip->length(), 0.6f);
    // Audible, but with headroom: several sounds mix on top of each other.
    EXPECT_GT(clip->Peak(), 0.1f);
    EXPECT_LE(clip->Peak(), 0.55f);
  }
}

TEST(SoundBank, AnswersEveryKeyTheGamePlays) {
  const char* keys[] = {"ButtonPress_Sound",
                        "CollectObject_Sound",
                        "Money_Sound",
                        "Buy_Sound",
                        "Wrapping_Sound",
                        "Pomp_Sound",
                        "pickup",
                        "putdown",
                        "coin",
                        "purchase",
                        "wrapping",
                        "pump",
                        "footsteps",
                        "button"};
  for (const char* key : keys) EXPECT_TRUE(SoundBank::Has(key)) << key;
  EXPECT_EQ(SoundBank::Get("Money_Sound"), SoundBank::Get("coin")) << "an alias shares the clip";
  EXPECT_EQ(SoundBank::Get("money_sound"), nullptr) << "keys are case-sensitive";
  EXPECT_EQ(SoundBank::Get(""), nullptr);
}

TEST(SoundBank, LoopClipsJoinWithoutAClick) {
  for (const char* key : {"pump", "footsteps"}) {
    SCOPED_TRACE(key);
    auto clip = SoundBank::Get(key);
    ASSERT_TRUE(clip->loopable());
    // The samples are interleaved stereo: size() - 2 is the left sample of the last frame, and
    // steps of 2 stay on the left side.
    const auto& pcm = clip->pcm();
    // The step from the last frame back to the first is no larger than a normal step.
    int seam = std::abs(pcm.front() - pcm[pcm.size() - 2]);
    int largest = 0;
    for (size_t i = 2; i < pcm.size(); i += 2)
      largest = std::max(largest, std::abs(pcm[i] - pcm[i - 2]));
    EXPECT_LE(seam, largest);
  }
  EXPECT_FALSE(SoundBank::Get("coin")->loopable());
}

TEST(AudioClip, PitchedCopyIsShorterAndCached) {
  auto clip = SoundBank::Get("coin");
  auto fast = clip->Pitched(2.0f);
  EXPECT_NEAR(fast->length(), clip->length() / 2, 0.001f);
  // The same pitch must give back the same object, and pitch 1 the clip itself without a copy.
  EXPECT_EQ(fast, clip->Pitched(2.0f));
  EXPECT_EQ(clip->Pitched(1.0f), clip);
}
