#include "engine/audio/AudioDevice.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"

namespace engine {

namespace {
AudioDevice* live = nullptr;  // clips may outlive the device at exit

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
#ifdef __EMSCRIPTEN__
  return;  // a page plays through the browser's audio, and loads no libraries
#endif
  // Looked up at run time: SDL loads ALSA itself, and may run without it.
  void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
  if (!alsa) alsa = dlopen("libasound.so.2", RTLD_LAZY);
  if (!alsa) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set) set(AlsaMessage);
  // The handle stays open: ALSA must not unload while it holds our handler.
}

// Holds the device's lock for a scope, so the mixing thread never sees half a change.
class Locked {
 public:
  explicit Locked(uint32_t device) : device_(device) {
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~Locked() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  uint32_t device_;
};
}  // namespace

AudioDevice& AudioDevice::Get() {
  static AudioDevice device;
  return device;
}

AudioDevice::AudioDevice() {
  live = this;
  RouteAlsaMessages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound device (") + SDL_GetError() +
                 "); the game runs silently");
    return;
  }
  SDL_AudioSpec want{};
  want.freq = AudioClip::kFrequency;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioDevice::Fill;
  want.userdata = this;
  // No format changes allowed: SDL converts if the hardware wants another, so clips are
  // mixed in exactly the format they are made in.
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    Log::Warning(std::string("audio: cannot open the sound device (") + SDL_GetError() +
                 "); the game runs silently");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
  Close();
  live = nullptr;
}

void AudioDevice::Close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // waits for the mixing thread to finish
  device_ = 0;
  mixer_.HaltAll();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Fill(void* self, uint8_t* stream, int bytes) {
  auto* device = static_cast<AudioDevice*>(self);
  device->mixer_.Mix(reinterpret_cast<int16_t*>(stream), size_t(bytes) / (2 * sizeof(int16_t)));
}

bool AudioDevice::Owns(const Voice& v) const {
  return open() && v.channel >= 0 && v.channel < kChannels &&
         owners_[size_t(v.channel)] == v.serial;
}

Voice AudioDevice::Play(const AudioClip& clip, bool loop, float volume) {
  if (!open() || clip.frames() <= 0) return {};
  Locked lock(device_);
  int channel = mixer_.Start(clip.pcm().data(), size_t(clip.frames()), loop, volume);
  if (channel < 0) return {};
  Voice v{channel, ++nextSerial_};
  owners_[size_t(channel)] = v.serial;
  return v;
}

void AudioDevice::Stop(const Voice& v) {
  if (!Owns(v)) return;
  Locked lock(device_);
  mixer_.Halt(v.channel);
  owners_[size_t(v.channel)] = 0;
}

void AudioDevice::Pause(const Voice& v) {
  if (!Owns(v)) return;
  Locked lock(device_);
  mixer_.SetPaused(v.channel, true);
}

void AudioDevice::Resume(const Voice& v) {
  if (!Owns(v)) return;
  Locked lock(device_);
  mixer_.SetPaused(v.channel, false);
}

void AudioDevice::SetVolume(const Voice& v, float volume) {
  if (!Owns(v)) return;
  Locked lock(device_);
  mixer_.SetVolume(v.channel, volume);
}

bool AudioDevice::Sounding(const Voice& v) const {
  if (!Owns(v)) return false;
  Locked lock(device_);
  return mixer_.Playing(v.channel);
}

bool AudioDevice::Paused(const Voice& v) const {
  if (!Owns(v)) return false;
  Locked lock(device_);
  return mixer_.Paused(v.channel);
}

int AudioDevice::soundingCount() const {
  if (!open()) return 0;
  Locked lock(device_);
  return mixer_.playingCount();
}

void AudioDevice::HoldAll(bool hold) {
  Locked lock(device_);
  mixer_.Hold(hold);
}

void AudioDevice::SetMuted(bool muted) {
  muted_ = muted;
  Locked lock(device_);
  mixer_.SetMasterVolume(muted ? 0 : 1);
}

void AudioDevice::Forget(const AudioClip& clip) {
  if (!live || clip.pcm().empty()) return;
  Locked lock(live->device_);
  live->mixer_.HaltUsing(clip.pcm().data());
}

}  // namespace engine
