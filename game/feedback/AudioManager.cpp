/*
 * Looks up a preset by key and copies its loop flag, clip and volume onto an audio source before
 * playing it. Ordinary sounds share the source found in Awake, so each request cuts off the one
 * before; the sale sound goes to cassaSource and leaves the main one running. audioEnabled is
 * checked only when a sound is requested, so switching it off does not silence what is already
 * playing.
 */
#include "game/feedback/AudioManager.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"
#include "engine/serialize/AuthoredEvent.h"

MEADOW_COMPONENT(AudioManager);
MEADOW_METHOD(AudioManager, PlayAudioByKey);
MEADOW_METHOD(AudioManager, PouseAudio);
MEADOW_METHOD(AudioManager, ChangeSoundState);

AudioManager::AudioClipPresset::AudioClipPresset(std::string k, std::string clip, bool l, float v)
    : key(std::move(k)), audioClip(std::move(clip)), loop(l), volume(std::clamp(v, 0.0f, 1.0f)) {}

void AudioManager::AudioClipPresset::Serialize(engine::Archive& a) {
  a("key", key)("audioClip", audioClip)("loop", loop)("volume", volume);
  // Authored volumes bypass the constructor, so they are brought into 0 to 1 here on loading.
  if (a.reading()) volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioManager::Awake() {
  audioSource = gameObject()->GetComponent<engine::AudioSource>();
  if (!audioSource)
    engine::Log::Error("There is no 'Audio Source' component attached on " + gameObject()->name() +
                       " object!");
}

const AudioManager::AudioClipPresset* AudioManager::FindAudioClipByKey(
    const std::string& key) const {
  for (const AudioClipPresset& p : audioClips)
    if (p.key.find(key) != std::string::npos) return &p;
  return nullptr;
}

void AudioManager::PlayOn(engine::AudioSource& source, const AudioClipPresset& preset) {
  source.SetLoop(preset.loop);
  source.SetClip(preset.audioClip);
  source.SetVolume(preset.volume);
  source.Play();
}

void AudioManager::StopAllAudioClips() {
  if (!audioSource) return;
  audioSource->SetLoop(false);
  // Lifts a pause left by PouseAudio, so it does not carry over to the next sound.
  audioSource->UnPause();
  audioSource->Stop();
}

void AudioManager::PlayAudioByKey(const std::string& key) {
  // Runs before the checks, so the current sound stops even when audio is disabled or the key is
  // unknown.
  StopAllAudioClips();
  if (!audioEnabled || !audioSource) return;
  if (const AudioClipPresset* preset = FindAudioClipByKey(key)) PlayOn(*audioSource, *preset);
}

void AudioManager::PlayBuySound(const std::string& key) {
  // The main source is required here too, although the sound plays on cassaSource.
  if (!audioEnabled || !audioSource || !cassaSource) return;
  if (const AudioClipPresset* preset = FindAudioClipByKey(key)) PlayOn(*cassaSource, *preset);
}

void AudioManager::PouseAudio() {
  if (audioSource) audioSource->Pause();
}

void AudioManager::Serialize(engine::Archive& a) {
  a("audioClips", audioClips)("cassaSource", cassaSource)("audioEnabled", audioEnabled);
}
