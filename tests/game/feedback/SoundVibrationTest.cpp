/*
 * Checks how sounds are picked from a preset list and put on audio sources, and how vibration
 * requests are played or dropped. The audio tests share one manager with two sources:
 * PlayAudioByKey uses the source on the manager's own object and PlayBuySound the separate cassa
 * source, so the two can sound together. The vibration tests read the log kept by Haptics and the
 * controller's busy flag.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Haptics.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/VibrationController.h"
#include "tests/engine/save/LogCapture.h"
#include "tests/game/GameWorld.h"

namespace {

std::string ClipOf(const engine::AudioSource* s) {
  return s && s->clip() ? s->clip()->name() : std::string();
}

// Presets in list order: a longer key holding "Buy_Sound" comes before the exact one.
class AudioManagerTest : public test::GameWorld {
 protected:
  AudioManagerTest() {
    auto* o = Object("Audio");
    main = o->AddComponent<engine::AudioSource>();
    // The source has to be on the object first: adding a manager to an object without one logs an
    // error at once, as the Lonely test shows.
    audio = o->AddComponent<AudioManager>();
    cassa = Object("Cassa")->AddComponent<engine::AudioSource>();
    audio->cassaSource = cassa;
    audio->audioClips = {{"Big_Buy_Sound", "coin", false, 0.4f},
                         {"Buy_Sound", "purchase", false, 1},
                         {"CollectObject_Sound", "pickup", false, 1},
                         {"Pomp_Sound", "pump", true, 2.5f}};
  }
  engine::AudioSource* main;
  engine::AudioSource* cassa;
  AudioManager* audio;
};

TEST_F(AudioManagerTest, KeysMatchTheFirstPresetContainingThem) {
  const std::pair<std::string, std::string> table[] = {{"Buy_Sound", "Big_Buy_Sound"},
                                                       {"Pomp", "Pomp_Sound"},
                                                       {"buy_sound", ""},  // case-sensitive
                                                       {"Wrapping_Sound", ""}};
  for (auto& [key, found] : table) {
    // The search text only has to occur inside a preset's key, so "Pomp" finds "Pomp_Sound"; a
    // miss returns null.
    const auto* p = audio->FindAudioClipByKey(key);
    EXPECT_EQ(p ? p->key : std::string(), found) << key;
  }
  // The record clamps its volume.
  EXPECT_FLOAT_EQ(audio->audioClips[3].volume, 1);
}

TEST_F(AudioManagerTest, PlayCopiesThePresetOntoTheMainSource) {
  audio->PlayAudioByKey("Pomp_Sound");
  EXPECT_TRUE(main->isPlaying());
  EXPECT_EQ(ClipOf(main), "pump");
  EXPECT_TRUE(main->loop());
  // This play must overwrite clip, volume and loop alike; a loop flag left from the pump would
  // make the coin sound repeat.
  audio->PlayAudioByKey("Buy_Sound");
  EXPECT_EQ(ClipOf(main), "coin");  // the longer key came first
  EXPECT_FLOAT_EQ(main->volume(), 0.4f);
  EXPECT_FALSE(main->loop());
}

TEST_F(AudioManagerTest, TwoPlaysInAFrameLeaveTheSecond) {
  audio->PlayAudioByKey("CollectObject_Sound");
  audio->PlayAudioByKey("Pomp_Sound");
  Frame();
  EXPECT_EQ(ClipOf(main), "pump");
  EXPECT_TRUE(main->isPlaying());
}

TEST_F(AudioManagerTest, SaleSoundOverlapsOnTheSecondSource) {
  audio->PlayAudioByKey("Pomp_Sound");
  audio->PlayBuySound("Buy_Sound");
  EXPECT_TRUE(main->isPlaying());
  EXPECT_EQ(ClipOf(main), "pump");
  EXPECT_TRUE(cassa->isPlaying());
  EXPECT_EQ(ClipOf(cassa), "coin");
}

TEST_F(AudioManagerTest, SwitchedOffPlaysNothingButStillStopsTheMainSource) {
  audio->PlayAudioByKey("Pomp_Sound");
  audio->ChangeSoundState(false);
  audio->PlayAudioByKey("CollectObject_Sound");
  // Checked after both calls, so this shows that the looping pump is silent by now, not which call
  // stopped it.
  EXPECT_FALSE(main->isPlaying());
  EXPECT_FALSE(main->loop());
  audio->PlayBuySound("Buy_Sound");
  EXPECT_FALSE(cassa->isPlaying());
}

TEST_F(AudioManagerTest, UnknownKeyStopsAndPlaysNothing) {
  audio->PlayAudioByKey("Pomp_Sound");
  audio->PlayAudioByKey("Nope");
  EXPECT_FALSE(main->isPlaying());
}

TEST_F(AudioManagerTest, PauseAndStopTheMainSource) {
  audio->PlayAudioByKey("Pomp_Sound");
  audio->PouseAudio();
  EXPECT_TRUE(main->isPaused());
  audio->StopAllAudioClips();
  EXPECT_FALSE(main->isPaused());
  EXPECT_FALSE(main->isPlaying());
}

TEST_F(AudioManagerTest, WithoutAMainSourceEverythingIsSkipped) {
  test::LogCapture log;
  auto* lone = Object("Lonely")->AddComponent<AudioManager>();
  EXPECT_EQ(log.Count(engine::LogLevel::Error,
                      "There is no 'Audio Source' component attached on Lonely object!"),
            1);
  // Presets and a working second source are supplied, so the missing main source is what keeps
  // PlayBuySound silent too.
  lone->audioClips = audio->audioClips;
  lone->cassaSource = cassa;
  lone->PlayAudioByKey("Buy_Sound");
  lone->PlayBuySound("Buy_Sound");
  EXPECT_FALSE(cassa->isPlaying());
}

class VibrationTest : public test::GameWorld {
 protected:
  VibrationTest() {
    // Haptics is static and outlives a test, so its switch and log are set to a known state before
    // each one.
    engine::Haptics::SetEnabled(true);
    engine::Haptics::ResetLog();
    vibration = Object("Haptics")->AddComponent<VibrationController>();
    // The second value picks the effect that Haptics logs (1 Success, 4 LightImpact, 10 Custom);
    // the third is the busy time in seconds.
    vibration->pressets = {
        {"Success", 1, 0.5f, 0, 0}, {"Light", 4, 0.5f, 0, 0}, {"Custom", 10, 0.5f, 40, 128}};
  }
  ~VibrationTest() override { engine::Haptics::ResetLog(); }
  VibrationController* vibration;
};

TEST_F(VibrationTest, ExactKeyElseTheFirstPreset) {
  const std::pair<std::string, std::string> table[] = {
      {"Light", "LightImpact"}, {"Custom", "Custom"}, {"light", "Success"}, {"Missing", "Success"}};
  for (auto& [key, played] : table) {
    // A play leaves the controller busy and no time passes in this loop, so without this the next
    // row would be dropped.
    vibration->vibrationCurrentlyRunning = false;
    vibration->PlayVibration(key);
    EXPECT_EQ(engine::Haptics::LastPlayed(), played) << key;
  }
}

TEST_F(VibrationTest, BusyForDelayRealSecondsAndRequestsMeanwhileAreDropped) {
  test::LogCapture log;
  world.time().timeScale = 0;  // the busy window runs on real time
  vibration->PlayVibration("Light");
  EXPECT_TRUE(vibration->vibrationCurrentlyRunning);
  EXPECT_EQ(log.Count(engine::LogLevel::Info, "Vibration runned and completed!"), 1);
  // 0.4 s is inside the 0.5 s window, so Custom is dropped. The later 0.15 s makes 0.55 s and
  // frees the controller; the final count of 2 shows the dropped request was not queued.
  world.Step(0.4f);
  vibration->PlayVibration("Custom");
  EXPECT_EQ(engine::Haptics::PlayedCount(), 1);
  EXPECT_EQ(engine::Haptics::LastPlayed(), "LightImpact");
  world.Step(0.15f);
  EXPECT_FALSE(vibration->vibrationCurrentlyRunning);
  vibration->PlayVibration("Custom");
  EXPECT_EQ(engine::Haptics::PlayedCount(), 2);
}

TEST_F(VibrationTest, SwitchedOffOrEmptyPlaysNothingAndStaysFree) {
  vibration->ChangeVibrationState(false);
  vibration->PlayVibration("Light");
  EXPECT_EQ(engine::Haptics::PlayedCount(), 0);
  EXPECT_FALSE(vibration->vibrationCurrentlyRunning);
  vibration->ChangeVibrationState(true);
  vibration->pressets.clear();
  vibration->PlayVibration("Light");
  EXPECT_EQ(engine::Haptics::PlayedCount(), 0);
  EXPECT_FALSE(vibration->vibrationCurrentlyRunning);
}

}  // namespace
