/*
 * Checks sound playback at three levels: the device that mixes voices, the component that plays a
 * clip on a scene object, and the system that plays one-shots by key. Two clocks are at work: a
 * source's playing state follows world time, which the tests step by hand, while the device
 * consumes samples in real time. The device is shared by all the tests here, so sounds or a mute
 * left behind by one could reach the next.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundBank.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object = world.CreateObject("speaker");
    source = object->AddComponent<AudioSource>();
    ASSERT_TRUE(source->SetClip("coin"));
    length = source->clip()->length();
  }
  // Muting is set through a static call and outlives the world, so it is undone here even when a
  // test stops early.
  void TearDown() override { AudioSystem::SetMuted(false); }

  // Asks the device about the voice, whereas isPlaying() gives the source's own view; several
  // tests need both to agree.
  bool Sounding() const { return AudioDevice::Get().Sounding(source->voice()); }

  World world;
  GameObject* object = nullptr;
  AudioSource* source = nullptr;
  float length = 0;
};

}  // namespace

TEST(AudioDeviceTest, DummyDriverPlaysForTheClipsLength) {
  AudioDevice& device = AudioDevice::Get();
  ASSERT_TRUE(device.open()) << "ctest runs with SDL_AUDIODRIVER=dummy";
  auto clip = SoundBank::Get("button");
  Voice v = device.Play(*clip, false, 1);
  ASSERT_GE(v.channel, 0);
  EXPECT_TRUE(device.Sounding(v));
  // The dummy driver consumes samples in real time; wait it out with a generous bound.
  Uint32 deadline = SDL_GetTicks() + 3000;
  while (device.Sounding(v) && SDL_GetTicks() < deadline) SDL_Delay(5);
  EXPECT_FALSE(device.Sounding(v));
}

// Both voices sit on the same channel, so a voice must be told apart by more than its channel
// number. Stopping the stale one has to leave the newer sound running.
TEST(AudioDeviceTest, StoppingAnOldVoiceLeavesTheChannelsNextSoundAlone) {
  AudioDevice& device = AudioDevice::Get();
  ASSERT_TRUE(device.open());
  auto clip = SoundBank::Get("purchase");
  Voice first = device.Play(*clip, false, 1);
  device.Stop(first);
  Voice second = device.Play(*clip, true, 1);
  ASSERT_EQ(second.channel, first.channel) << "the freed channel is reused";
  device.Stop(first);
  EXPECT_TRUE(device.Sounding(second));
  device.Stop(second);
  EXPECT_FALSE(device.Sounding(second));
}

TEST_F(AudioSourceTest, PlaysForTheClipsLengthOfWorldTime) {
  source->Play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(Sounding());
  // Stops two frames short of the end, then goes three further, one frame past it. For a clip of 1
  // s that is 58 frames and then 61, so rounding to whole frames cannot tip either check.
  world.Step(length - 2 * kFrame, kFrame);
  EXPECT_TRUE(source->isPlaying());
  world.Step(3 * kFrame, kFrame);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, StopEndsPlaybackAndTheMixerVoice) {
  source->Play();
  world.Step(0.05f, kFrame);
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(Sounding());
  EXPECT_FLOAT_EQ(source->time(), 0);
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceUntilUnpaused) {
  source->Play();
  world.Step(0.1f, kFrame);
  source->Pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  float at = source->time();
  // Twice the clip's length would finish any source that was still advancing.
  world.Step(2 * length, kFrame);
  EXPECT_FLOAT_EQ(source->time(), at) << "time stands still while paused";
  source->UnPause();
  EXPECT_TRUE(source->isPlaying());
  world.Step(length - at - 2 * kFrame, kFrame);
  EXPECT_TRUE(source->isPlaying()) << "the rest of the clip still plays";
  world.Step(3 * kFrame, kFrame);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopAndPitchChangeHowLongItPlays) {
  source->SetLoop(true);
  source->Play();
  world.Step(3 * length, kFrame);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_LT(source->time(), length);

  source->SetLoop(false);
  source->SetPitch(2);
  source->Play();
  // At pitch 2, half the length in world time covers the whole clip; the two extra frames are
  // margin.
  world.Step(length / 2 + 2 * kFrame, kFrame);
  EXPECT_FALSE(source->isPlaying()) << "twice the speed, half the time";
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsTheSound) {
  source->SetLoop(true);
  source->Play();
  object->SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(Sounding());
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "an inactive source does not start";

  object->SetActive(true);
  source->Play();
  // The voice is copied first because the source dies with its object; afterwards only the device
  // can be asked, and the fixture's pointers must not be used.
  Voice v = source->voice();
  world.DestroyImmediate(object);
  EXPECT_FALSE(AudioDevice::Get().Sounding(v));
}

TEST_F(AudioSourceTest, MuteSilencesWithoutStopping) {
  source->SetLoop(true);
  source->Play();
  AudioSystem::SetMuted(true);
  EXPECT_EQ(AudioDevice::Get().outputVolume(), 0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_TRUE(Sounding());
  AudioSystem::SetMuted(false);
  EXPECT_EQ(AudioDevice::Get().outputVolume(), 1);
}

TEST_F(AudioSourceTest, ApplicationPauseHoldsTheMixerVoice) {
  source->SetLoop(true);
  source->Play();
  // Without a real channel the paused checks below would say nothing about a voice.
  ASSERT_GE(source->voice().channel, 0);
  world.BroadcastPause(true);
  EXPECT_TRUE(AudioDevice::Get().Paused(source->voice()));
  world.BroadcastPause(false);
  EXPECT_FALSE(AudioDevice::Get().Paused(source->voice()));
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioSourceTest, ReadsItsClipByKeyFromSceneData) {
  // The scene's key differs from the bank's own name for the same clip, "pump", and the volume is
  // deliberately out of range: 3.0 must come back as 1.
  Json node = {{"clip", "Pomp_Sound"}, {"loop", true}, {"volume", 3.0}, {"playOnEnable", true}};
  ArchiveContext context;
  Archive in(Archive::Mode::Read, node, context, "speaker.AudioSource");
  source->Serialize(in);
  EXPECT_TRUE(context.errors.empty());
  EXPECT_EQ(source->clip(), SoundBank::Get("pump").get());
  EXPECT_TRUE(source->loop());
  EXPECT_FLOAT_EQ(source->volume(), 1) << "volume is clamped to 0..1";
  // The object was already active when the data was read, so it has to be switched off and on for
  // playOnEnable to act.
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_TRUE(source->isPlaying()) << "plays on enable";

  Json out;
  Archive write(Archive::Mode::Write, out, context);
  source->Serialize(write);
  EXPECT_EQ(out["clip"], "Pomp_Sound") << "the authored key survives a copy";

  // An unknown key is reported with the field's path and the key itself, and it clears the clip
  // set earlier. The context is reused, so a count of one also shows that the write added no
  // error.
  Json bad = {{"clip", "Trumpet_Sound"}};
  Archive in2(Archive::Mode::Read, bad, context, "speaker.AudioSource");
  source->Serialize(in2);
  ASSERT_EQ(context.errors.size(), 1u);
  EXPECT_NE(context.errors[0].find("speaker.AudioSource.clip"), std::string::npos);
  EXPECT_NE(context.errors[0].find("Trumpet_Sound"), std::string::npos);
  EXPECT_EQ(source->clip(), nullptr);
}

TEST(AudioSystemTest, OneShotsByKeyAreRecordedAndStopWithTheScene) {
  ASSERT_TRUE(AudioDevice::Get().open());
  // The count covers the whole device, so it must start at zero for the 2 below to mean these
  // one-shots.
  ASSERT_EQ(AudioDevice::Get().soundingCount(), 0);
  World world;
  // This loader builds nothing and reports success, which lets the scene change run without scene
  // files.
  world.SetSceneLoader([](World&, const std::string&, std::string&) { return true; });
  AudioSystem& audio = world.System<AudioSystem>();
  EXPECT_TRUE(audio.PlayOneShot("Money_Sound"));
  EXPECT_TRUE(audio.PlayOneShot("Buy_Sound"));
  // A key that is not found returns false and leaves both the count and the last key as they were.
  EXPECT_FALSE(audio.PlayOneShot("Nope_Sound"));
  EXPECT_EQ(audio.oneShotCount(), 2);
  EXPECT_EQ(audio.lastOneShot(), "Buy_Sound");
  EXPECT_EQ(AudioDevice::Get().soundingCount(), 2) << "each one-shot on a channel of its own";
  ASSERT_TRUE(world.LoadSceneNow("next"));
  EXPECT_EQ(AudioDevice::Get().soundingCount(), 0);
}
