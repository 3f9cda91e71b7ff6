#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/SoundBank.h"

namespace engine {

void AudioSystem::SetMuted(bool muted) {
  AudioDevice::Get().SetMuted(muted);
}

bool AudioSystem::Muted() {
  return AudioDevice::Get().muted();
}

bool AudioSystem::PlayOneShot(const std::string& key, float volume) {
  auto clip = SoundBank::Get(key);
  if (!clip) return false;
  AudioDevice& device = AudioDevice::Get();
  std::erase_if(voices_, [&](const Voice& v) { return !device.Sounding(v); });
  Voice v = device.Play(*clip, false, volume);
  if (v.channel >= 0) voices_.push_back(v);
  ++oneShotCount_;
  lastOneShot_ = key;
  return true;
}

void AudioSystem::OnSceneUnload(World&) {
  // A sound of the old scene must not ring on into the new one.
  for (const Voice& v : voices_) AudioDevice::Get().Stop(v);
  voices_.clear();
}

}  // namespace engine
