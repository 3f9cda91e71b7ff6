/*
 * Moves one clip between stopped, playing and paused, asking the device to sound it through the
 * voice that Play obtains. Position is worked out from startedAt_, pausedAt_ and the clock, with
 * the pitch and loop flag frozen at Play, so later changes to those two don't disturb a running
 * sound.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundBank.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"

namespace engine {

MEADOW_COMPONENT(AudioSource);
MEADOW_METHOD(AudioSource, Play);
MEADOW_METHOD(AudioSource, Stop);
MEADOW_METHOD(AudioSource, Pause);
MEADOW_METHOD(AudioSource, UnPause);

AudioSource::~AudioSource() {
  // Destroyed without OnDisable (a never-awoken object): still never leave a sound behind.
  if (state_ != State::Stopped) AudioDevice::Get().Stop(voice_);
}

bool AudioSource::SetClip(const std::string& soundKey) {
  auto clip = SoundBank::Get(soundKey);
  SetClip(clip);
  // Set after the overload, which fills in the clip's own name, so that the bank key is what
  // Serialize writes.
  clipKey_ = clip ? soundKey : std::string();
  return clip != nullptr;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip.get() != clip_.get()) Stop();
  clip_ = std::move(clip);
  clipKey_ = clip_ ? clip_->name() : std::string();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (state_ != State::Stopped) AudioDevice::Get().SetVolume(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
  pitch_ = std::clamp(pitch, 0.1f, 4.0f);
}

double AudioSource::Now() const {
  return gameObject() ? world().time().unscaledTime : 0.0;
}

double AudioSource::Played() const {
  if (state_ == State::Stopped) return 0;
  return (state_ == State::Paused ? pausedAt_ : Now()) - startedAt_;
}

// Stops first, so a call without a clip or while disabled still ends the earlier sound. The state
// becomes Playing even if the device returns an empty voice.
void AudioSource::Play() {
  Stop();
  if (!clip_ || !isActiveAndEnabled()) return;
  playingPitch_ = pitch_;
  playingLoop_ = loop_;
  voice_ = AudioDevice::Get().Play(*clip_->Pitched(playingPitch_), loop_, volume_);
  state_ = State::Playing;
  startedAt_ = Now();
}

void AudioSource::Stop() {
  if (state_ == State::Stopped) return;
  AudioDevice::Get().Stop(voice_);
  voice_ = {};
  state_ = State::Stopped;
}

void AudioSource::Pause() {
  if (!isPlaying()) return;
  AudioDevice::Get().Pause(voice_);
  pausedAt_ = Now();
  state_ = State::Paused;
}

void AudioSource::UnPause() {
  if (state_ != State::Paused) return;
  AudioDevice::Get().Resume(voice_);
  // Started at 10, paused at 12 and resumed at 15, the start moves to 13, so Played still gives 2.
  startedAt_ += Now() - pausedAt_;
  state_ = State::Playing;
}

// A clip that runs out leaves state_ at Playing, so the end is found here: 3 seconds of sound at
// pitch 1.5 are over after 2.
bool AudioSource::isPlaying() const {
  if (state_ != State::Playing || !clip_) return false;
  return playingLoop_ || Played() * playingPitch_ < clip_->length();
}

float AudioSource::time() const {
  if (!clip_ || clip_->length() <= 0) return 0;
  double t = Played() * playingPitch_;
  if (playingLoop_) t = std::fmod(t, clip_->length());
  return static_cast<float>(std::min<double>(t, clip_->length()));
}

void AudioSource::Serialize(Archive& a) {
  a("clip", clipKey_)("loop", loop_)("volume", volume_)("pitch", pitch_)("playOnEnable",
                                                                         playOnEnable_);
  // Loaded values bypass the setters and need the same clamping. An unknown key leaves clip_ null
  // but stays in clipKey_, so writing the component out again keeps it.
  if (!a.reading()) return;
  volume_ = std::clamp(volume_, 0.0f, 1.0f);
  pitch_ = std::clamp(pitch_, 0.1f, 4.0f);
  std::string key = clipKey_;
  clip_ = key.empty() ? nullptr : SoundBank::Get(key);
  if (!key.empty() && !clip_)
    a.Problem(a.path().empty() ? "clip" : a.path() + ".clip", "unknown sound \"" + key + "\"");
}

void AudioSource::OnEnable() {
  if (playOnEnable_) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

// A source the game paused itself is skipped, so regaining focus doesn't resume it.
void AudioSource::OnApplicationPause(bool paused) {
  // A minimised game must not hum on; only the mixer pauses, the playback state stays.
  if (state_ != State::Playing) return;
  if (paused)
    AudioDevice::Get().Pause(voice_);
  else
    AudioDevice::Get().Resume(voice_);
}

}  // namespace engine
