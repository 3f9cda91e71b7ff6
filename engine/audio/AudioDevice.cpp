#include "engine/audio/AudioDevice.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// ALSA prints every failed probe of its configuration straight to the terminal. Its
// messages go to the log as information instead; the warning below says what matters.
extern "C" void AlsaMessage(const char* file, int line, const char*, int, const char* format, ...) {
  char text[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Log::Info(Str("audio: ALSA ", file ? file : "", ":", line, ": ", text));
}

void RouteAlsaMessages() {
  // Looked up at run time: SDL loads ALSA itself, and may run without it.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(AlsaMessage);
  // The handle stays open: ALSA must not unload while it holds our handler.
}

}  // namespace

AudioDevice& AudioDevice::Get() {
  static AudioDevice device;
  return device;
}

AudioDevice::AudioDevice() {
  RouteAlsaMessages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound device (") + SDL_GetError() +
                 "); the game runs silently");
    return;
  }
  // No format changes allowed: clips are made in exactly this format and used in place.
  if (Mix_OpenAudioDevice(AudioClip::kFrequency, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
    Log::Warning(std::string("audio: cannot open the mixer (") + Mix_GetError() +
                 "); the game runs silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(kChannels);
  owners_.assign(kChannels, 0);
  open_ = true;
}

AudioDevice::~AudioDevice() {
  Close();
}

void AudioDevice::Close() {
  if (!open_) return;
  open_ = false;
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Owns(const Voice& v) const {
  return open_ && v.channel >= 0 && v.channel < static_cast<int>(owners_.size()) &&
         owners_[v.channel] == v.serial;
}

Voice AudioDevice::Play(const AudioClip& clip, bool loop, float volume) {
  Mix_Chunk* chunk = open_ ? clip.Chunk() : nullptr;
  if (!chunk) return {};
  int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0) {
    channel = Mix_GroupOldest(-1);
    if (channel < 0) return {};
    Mix_HaltChannel(channel);
    channel = Mix_PlayChannel(channel, chunk, loop ? -1 : 0);
    if (channel < 0) return {};
  }
  Voice v{channel, ++nextSerial_};
  owners_[channel] = v.serial;
  SetVolume(v, volume);
  return v;
}

void AudioDevice::Stop(const Voice& v) {
  if (!Owns(v)) return;
  Mix_HaltChannel(v.channel);
  owners_[v.channel] = 0;
}

void AudioDevice::Pause(const Voice& v) {
  if (Owns(v)) Mix_Pause(v.channel);
}

void AudioDevice::Resume(const Voice& v) {
  if (Owns(v)) Mix_Resume(v.channel);
}

void AudioDevice::SetVolume(const Voice& v, float volume) {
  if (Owns(v))
    Mix_Volume(v.channel,
               static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)));
}

bool AudioDevice::Sounding(const Voice& v) const {
  return Owns(v) && Mix_Playing(v.channel);
}

void AudioDevice::HoldAll(bool hold) {
  if (!open_) return;
  if (hold) {
    for (int ch = 0; ch < kChannels; ++ch)
      if (Mix_Playing(ch) && !Mix_Paused(ch)) {
        Mix_Pause(ch);
        held_.push_back(ch);
      }
  } else {
    for (int ch : held_) Mix_Resume(ch);
    held_.clear();
  }
}

void AudioDevice::SetMuted(bool muted) {
  muted_ = muted;
  if (open_) Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
}

}  // namespace engine
