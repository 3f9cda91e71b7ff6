#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "game/core/Singleton.h"

// Plays short sounds by key on two sources: the main one, and a second one for the cash
// desk's sale sound so it can overlap.
class AudioManager : public Project::Internal::Singleton<AudioManager> {
 public:
  struct AudioClipPresset {
    std::string key;
    std::string audioClip;  // a sound of the engine's sound bank
    bool loop = false;
    float volume = 1;
    AudioClipPresset() = default;
    AudioClipPresset(std::string k, std::string clip, bool l, float v);
    void Serialize(engine::Archive& a);
  };

  std::vector<AudioClipPresset> audioClips;
  engine::Ref<engine::AudioSource> cassaSource;
  bool audioEnabled = true;

  void PlayAudioByKey(const std::string& key);
  // PlayAudioByKey on the scene's manager, if it has one.
  static void Play(const std::string& key) {
    if (AudioManager* audio = Instance()) audio->PlayAudioByKey(key);
  }
  void PlayBuySound(const std::string& key);
  void StopAllAudioClips();
  void PouseAudio();
  void ChangeSoundState(bool state) { audioEnabled = state; }
  // The first preset whose key contains `key`, or nullptr.
  const AudioClipPresset* FindAudioClipByKey(const std::string& key) const;

  engine::AudioSource* mainSource() const { return audioSource.Get(); }

  void Awake() override;
  void Serialize(engine::Archive& a) override;

 private:
  static void PlayOn(engine::AudioSource& source, const AudioClipPresset& preset);

  engine::Ref<engine::AudioSource> audioSource;
};
